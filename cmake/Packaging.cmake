# The Debian package: "cpack -G DEB" in the build folder (or the "package" target)
# packs what cmake/Install.cmake installs, under /usr.
#
# The dependencies are the shared libraries the programs link, found by dpkg-shlibdeps
# (from dpkg-dev), so they follow whatever the build linked. Qt's platform and SVG
# icon plugins, which are loaded at run time, come with the Qt libraries they belong to.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME olvestra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Olvestra Project")
set(CPACK_PACKAGE_CONTACT "${OLVESTRA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.olvestra.com/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Toolbar and menu pictures; without the theme the program draws its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS adwaita-icon-theme)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "trade journal for futures day traders
Olvestra records closed futures trades and works out commission, slippage,
margin, profit and the share of trading capital from each contract's terms.
Its statistical reports are shown in a viewer, printed, charted, or exported
to PDF, HTML, XLSX and images. Four work areas keep real, simulated,
hypothetical and imported history apart.
.
The journal is one encrypted database in the user's data folder, made on
first start from the delivered sample journal. The package also holds
olvestra-cli, which imports, exports and runs the reports from scripts.")

include(CPack)
