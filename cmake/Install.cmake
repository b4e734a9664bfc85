# What "cmake --install" lays out, and the files made for it at build time:
#
#   bin/olvestra, bin/olvestra-cli
#   share/olvestra/template/olvestra.db        the delivered journal, a read-only template
#   share/applications/, share/metainfo/       desktop entry and AppStream metainfo
#   share/icons/hicolor/{scalable,NxN}/apps/   the icon, drawn from one SVG
#   share/man/man1/                            olvestra.1, olvestra-cli.1 (from its --help)
#   share/doc/olvestra/                        copyright, changelog
#
# The program finds the template as ../share/olvestra/template/ from its own folder and
# takes that as the sign that it is installed (data::AppPaths), so bin/ and share/ stay
# fixed here rather than following GNUInstallDirs' overridable folders.

set(OLVESTRA_APP_ID com.olvestra.Olvestra)
set(OLVESTRA_MAINTAINER "Olvestra Project <packages@olvestra.com>")
set(OLVESTRA_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(OLVESTRA_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)
# The day of the build, or of SOURCE_DATE_EPOCH when that is set for a reproducible one.
string(TIMESTAMP OLVESTRA_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP OLVESTRA_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)

find_program(GZIP_PROGRAM gzip REQUIRED)
find_program(HELP2MAN_PROGRAM help2man)

# Build tools run the programs just built; in a sanitizer build, Qt's deliberate
# leaks at exit would fail the build rather than a test.
set(olvestra_tool_env ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)

# A fresh delivered journal for the template, never the one beside the build's program,
# which may hold the developer's own trades.
set(template_db ${OLVESTRA_GENERATED_DIR}/olvestra.db)
add_custom_command(OUTPUT ${template_db}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${template_db}
    COMMAND ${olvestra_tool_env} $<TARGET_FILE:olvestra-cli> create --db ${template_db}
    DEPENDS olvestra-cli
    COMMENT "Delivered journal for the installed template")

# The PNG icons, drawn from the SVG at each size the desktop asks for.
add_executable(olvestra-render-icon ${OLVESTRA_PACKAGING_DIR}/RenderIcon.cpp)
target_link_libraries(olvestra-render-icon PRIVATE Qt6::Gui Qt6::Svg olvestra_warnings)
set(icon_svg ${OLVESTRA_PACKAGING_DIR}/${OLVESTRA_APP_ID}.svg)
set(icon_pngs)
foreach(size 16 24 32 48 64 128 256)
    set(png ${OLVESTRA_GENERATED_DIR}/icons/${size}x${size}/${OLVESTRA_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${OLVESTRA_GENERATED_DIR}/icons/${size}x${size}
        COMMAND ${olvestra_tool_env} $<TARGET_FILE:olvestra-render-icon> ${icon_svg} ${size} ${png}
        DEPENDS olvestra-render-icon ${icon_svg}
        COMMENT "Icon at ${size}x${size}")
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(${OLVESTRA_PACKAGING_DIR}/${OLVESTRA_APP_ID}.metainfo.xml.in
    ${OLVESTRA_GENERATED_DIR}/${OLVESTRA_APP_ID}.metainfo.xml @ONLY)
configure_file(${OLVESTRA_PACKAGING_DIR}/olvestra.1.in ${OLVESTRA_GENERATED_DIR}/olvestra.1 @ONLY)
configure_file(${OLVESTRA_PACKAGING_DIR}/changelog.in ${OLVESTRA_GENERATED_DIR}/changelog @ONLY)

# Man pages and the changelog go compressed, without a time stamp in the gzip header.
set(compressed)
function(olvestra_gzip source target)
    add_custom_command(OUTPUT ${target}
        COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${target}
        DEPENDS ${source}
        COMMENT "Compressing ${target}")
    set(compressed ${compressed} ${target} PARENT_SCOPE)
endfunction()
olvestra_gzip(${OLVESTRA_GENERATED_DIR}/olvestra.1 ${OLVESTRA_GENERATED_DIR}/olvestra.1.gz)
olvestra_gzip(${OLVESTRA_GENERATED_DIR}/changelog ${OLVESTRA_GENERATED_DIR}/changelog.gz)

if(HELP2MAN_PROGRAM)
    add_custom_command(OUTPUT ${OLVESTRA_GENERATED_DIR}/olvestra-cli.1
        COMMAND ${olvestra_tool_env} ${HELP2MAN_PROGRAM} --no-info
                --name "trade journal of futures trades on the command line"
                --include ${OLVESTRA_PACKAGING_DIR}/olvestra-cli.h2m
                --output ${OLVESTRA_GENERATED_DIR}/olvestra-cli.1
                $<TARGET_FILE:olvestra-cli>
        DEPENDS olvestra-cli ${OLVESTRA_PACKAGING_DIR}/olvestra-cli.h2m
        COMMENT "Man page of olvestra-cli from its --help")
    olvestra_gzip(${OLVESTRA_GENERATED_DIR}/olvestra-cli.1 ${OLVESTRA_GENERATED_DIR}/olvestra-cli.1.gz)
    install(FILES ${OLVESTRA_GENERATED_DIR}/olvestra-cli.1.gz DESTINATION share/man/man1)
else()
    message(STATUS "help2man not found: olvestra-cli is installed without a man page "
                   "(scripts/install-deps installs help2man)")
endif()

add_custom_target(olvestra-install-files ALL DEPENDS ${template_db} ${icon_pngs} ${compressed})

install(TARGETS olvestra olvestra-cli RUNTIME DESTINATION bin)
install(FILES ${template_db} DESTINATION share/olvestra/template
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${OLVESTRA_PACKAGING_DIR}/${OLVESTRA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${OLVESTRA_GENERATED_DIR}/${OLVESTRA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${icon_svg} DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${OLVESTRA_GENERATED_DIR}/olvestra.1.gz DESTINATION share/man/man1)
install(FILES ${OLVESTRA_PACKAGING_DIR}/copyright DESTINATION share/doc/olvestra)
install(FILES ${OLVESTRA_GENERATED_DIR}/changelog.gz DESTINATION share/doc/olvestra)
