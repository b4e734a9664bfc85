#!/usr/bin/env bash
# Builds the Debian package from the programs of an existing build (cpack, no rebuild),
# unpacks it into a scratch root and starts the installed program there, headless and
# with a fresh home folder: it must make the user's journal from the delivered template
# in the data folder and the settings in the config folder, and write nothing beside
# itself. Then the desktop entry, the metainfo and the package itself are checked with
# desktop-file-validate, appstreamcli and lintian (errors fail; warnings are printed).
#
#   package-test.sh BUILD_DIR WORK_DIR VERSION HELP2MAN
#
# HELP2MAN is the help2man the build was configured with (empty: none). Exits 77 (a
# skipped test) when the package tools are missing; scripts/install-deps installs them.
set -uo pipefail
build="$1"
work="$2"
version="$3"
help2man="${4:-}"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

missing=()
for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ -z "$help2man" ]; then
    missing+=("help2man (when the build was configured)")
fi
if ((${#missing[@]})); then
    echo "SKIP: package tools missing: ${missing[*]}; scripts/install-deps installs them"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb="$work/pkg/olvestra_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { cat "$work/cpack.log"; fail "no package $deb"; }

# The control data: the project's version, and dependencies found from the linked libraries.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libc6 libqt6core6 libqt6widgets6 libsqlcipher0 libxlsxwriter4; do
    grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root" || fail "dpkg -x failed"
for file in usr/bin/olvestra usr/bin/olvestra-cli usr/share/olvestra/template/olvestra.db \
    usr/share/applications/com.olvestra.Olvestra.desktop \
    usr/share/metainfo/com.olvestra.Olvestra.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/com.olvestra.Olvestra.svg \
    usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/com.olvestra.Olvestra.png \
    usr/share/man/man1/olvestra.1.gz usr/share/man/man1/olvestra-cli.1.gz \
    usr/share/doc/olvestra/copyright usr/share/doc/olvestra/changelog.gz; do
    [ -s "$root/$file" ] || fail "the package lacks /$file"
done
[ "$("$root/usr/bin/olvestra-cli" --version)" = "olvestra-cli $version" ] ||
    fail "olvestra-cli --version prints '$("$root/usr/bin/olvestra-cli" --version)'"
zcat "$root/usr/share/man/man1/olvestra-cli.1.gz" | grep -q -- 'import\\-trades' ||
    fail "the man page of olvestra-cli does not carry its --help"

# First start of the installed program with a fresh home folder and no XDG variables:
# it takes its pictures and quits (OLVESTRA_SCREENSHOTS), so the main window must have
# opened on the journal.
home="$work/home"
mkdir -p "$home"
before="$(cd "$root" && find . | sort)"
env -i PATH="$PATH" HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen OLVESTRA_SCREENSHOTS="$work/shots" \
    timeout 60 "$root/usr/bin/olvestra" >"$work/olvestra.log" 2>&1
status=$?
[ $status -eq 0 ] || { tail -20 "$work/olvestra.log"; fail "the installed program ended with status $status"; }
[ -s "$work/shots/main-window.png" ] || fail "the installed program did not show its main window"
[ "$before" = "$(cd "$root" && find . | sort)" ] || fail "the installed program wrote into its own folders"

journal="$home/.local/share/olvestra/olvestra.db"
settings="$home/.config/olvestra/olvestra.ini"
[ -f "$journal" ] || fail "no journal made in the data folder"
[ -f "$settings" ] || fail "no settings made in the config folder"
for path in "$journal" "$settings"; do
    [ "$(stat -c %a "$path")" = 600 ] || fail "$path is mode $(stat -c %a "$path"), not owner-only"
done
for path in "$home/.local" "$home/.local/share" "$home/.local/share/olvestra" "$home/.config" "$home/.config/olvestra"; do
    [ "$(stat -c %a "$path")" = 700 ] || fail "$path is mode $(stat -c %a "$path"), not owner-only"
done
# The copy is a working journal: the installed command line reads its sample trades.
trades="$("$root/usr/bin/olvestra-cli" export-trades --db "$journal" --work-area Practice)" ||
    fail "olvestra-cli cannot read the user's journal"
[ "$(wc -l <<<"$trades")" -gt 1 ] || fail "the user's journal holds no sample trades"

desktop-file-validate "$root/usr/share/applications/com.olvestra.Olvestra.desktop" ||
    fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.olvestra.Olvestra.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo"
echo "lintian:"
lintian --fail-on error "$deb" || fail "lintian reports errors"
echo "package test: $(basename "$deb") installs and starts"
