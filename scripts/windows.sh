#!/usr/bin/env bash
# Builds sheetwise.exe and sheetwise-cli.exe for 64-bit Windows on this Debian machine
# and packs them with everything they load into build-windows/sheetwise-VERSION-windows-x64.zip,
# and the same files into the setup program build-windows/sheetwise-VERSION-setup.exe.
# The libraries for Windows (libzip, GoogleTest, Qt 6) are cross-built once into the cache
# ($SHEETWISE_WINDOWS_CACHE, by default ~/.cache/sheetwise-windows); the first run builds
# Qt and takes about an hour on two cores, later runs a few minutes. Ends with the window's
# tests under Wine (scripts/windows/gui_test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/windows/common.sh

# Beyond the set-up: Qt's host tools, its translations, the zip tools, NSIS for the setup
# program, and for the window's check under Wine xdotool, ImageMagick's import and Wine's
# own fonts.
extra=(qt6-base-dev-tools qt6-translations-l10n zip unzip nsis xdotool imagemagick fonts-wine)
missing=()
for p in "${extra[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

echo "== libraries for Windows (cached)"
deps=$(bash scripts/windows/build_deps.sh)
qt=$(bash scripts/windows/build_qt.sh)

echo "== the programs"
build="$PROJECT_ROOT/build-windows"
mapfile -t args < <(windows_project_args "$deps")
# qt-cmake brings Qt's toolchain, which loads the mingw one Qt was built with.
"$qt/bin/qt-cmake" -S "$PROJECT_ROOT" -B "$build" "${args[@]}" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
  -DSHEETWISE_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target sheetwise sheetwise-cli

echo "== the zip"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="sheetwise-$version-windows-x64"
stage="$build/package/$name"
rm -rf "$build/package" "$build"/sheetwise-*-windows-x64.zip "$build"/sheetwise-*-setup.exe
mkdir -p "$stage/platforms" "$stage/styles" "$stage/translations" "$stage/licenses"
cp "$build/sheetwise.exe" "$build/sheetwise-cli.exe" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/"*.dll "$stage/styles/"

# Every DLL the programs and plugins load that is not part of Windows: Qt's and the
# mingw runtime's, followed through their own imports.
search=("$qt/bin" "${MINGW_RUNTIME_DLLS[@]%/*}")
copy_imports() {
  local file=$1 dll found dir
  for dll in $("$MINGW_TRIPLE-objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -f "$stage/$dll" ] && continue
    found=""
    for dir in "${search[@]}"; do
      [ -f "$dir/$dll" ] && found="$dir/$dll" && break
    done
    [ -n "$found" ] || continue  # a DLL of Windows itself
    cp "$found" "$stage/"
    copy_imports "$stage/$dll"
  done
}
for file in "$stage"/*.exe "$stage"/platforms/*.dll "$stage"/styles/*.dll; do copy_imports "$file"; done
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$MINGW_TRIPLE-strip" --strip-unneeded {} +

# Plug-ins and translations are found beside the programs, not under Qt's build prefix.
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$stage/qt.conf"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"

# The instructions as Notepad reads them everywhere: UTF-8 with a byte-order mark, CR LF.
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g; s/\$/\r/" packaging/windows/使用说明.txt; } >"$stage/使用说明.txt"
qt_src=$(fetch_debian_source qt6-base)
libzip_src=$(fetch_debian_source libzip)
nettle_src=$(fetch_debian_source nettle)
isal_src=$(fetch_debian_source libisal)
cp "$qt_src/LICENSES/LGPL-3.0-only.txt" "$stage/licenses/Qt-LGPL-3.0-only.txt"
cp "$qt_src/LICENSES/GPL-3.0-only.txt" "$stage/licenses/Qt-GPL-3.0-only.txt"
cp "$qt_src/debian/copyright" "$stage/licenses/Qt-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licenses/mingw-w64-gcc-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64-winpthreads-copyright.txt"
cp "$libzip_src/LICENSE" "$stage/licenses/libzip-LICENSE.txt"
cp "$nettle_src/debian/copyright" "$stage/licenses/nettle-copyright.txt"
cp "$nettle_src/COPYING.LESSERv3" "$stage/licenses/nettle-LGPL-3.0.txt"
cp "$isal_src/LICENSE" "$stage/licenses/ISA-L-LICENSE.txt"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licenses/zlib-copyright.txt"
cp /usr/share/doc/libcli11-dev/copyright "$stage/licenses/CLI11-copyright.txt"

(cd "$build/package" && zip -q -r -X "$build/$name.zip" "$name")

echo "== the zip, unpacked into an empty folder, under a fresh Wine prefix"
check="$build/zip-check"
rm -rf "$check"
mkdir -p "$check/unpacked"
unzip -q "$build/$name.zip" -d "$check/unpacked"
prepare_wine_prefix "$check/wine"
sheets=$("$WINE_LOADER" "$check/unpacked/$name/sheetwise-cli.exe" sheets "$PROJECT_ROOT/tests/fixtures/compare/basic_old.xlsx")
[ "$sheets" = '["Data","Empty","Fmt"]' ] || { echo "sheetwise-cli.exe from the zip printed: $sheets" >&2; exit 1; }
"$WINESERVER" -k 2>/dev/null || true
rm -rf "$check"

echo "== the window from the zip: one comparison under Wine"
bash scripts/windows/gui_check.sh "$build/$name.zip"

echo "== the setup program from the same files"
setup="$build/sheetwise-$version-setup.exe"
bash scripts/windows/build_installer.sh "$stage" "$version" "$build/sheetwise.ico" "$setup"
bash scripts/windows/installer_check.sh "$setup" "$build/$name.zip"

echo "== the window's tests under Wine"
bash scripts/windows/gui_test.sh

echo "$build/$name.zip: $(du -k "$build/$name.zip" | cut -f1) KiB"
echo "$setup: $(du -k "$setup" | cut -f1) KiB"
