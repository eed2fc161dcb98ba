#!/usr/bin/env bash
# Cross-builds the window's tests (tests/app) and sheetwise.exe for Windows against the
# cached Qt and runs them under Wine on a virtual X server, with Qt's own Windows platform
# plug-in: the Windows build of Qt has no offscreen plug-in (and no test library, which
# the tests do without). Needs the Qt that scripts/windows/build_qt.sh builds once.
# Extra arguments go to the test program (e.g. --gtest_filter=DropTest.*).
set -euo pipefail
source "$(dirname "$0")/common.sh"

deps=$(bash "$PROJECT_ROOT/scripts/windows/build_deps.sh")
qt=$(bash "$PROJECT_ROOT/scripts/windows/build_qt.sh")
build="$PROJECT_ROOT/build-windows-gui-tests"
jobs=${JOBS:-$(nproc)}

mapfile -t args < <(windows_project_args "$deps")
"$qt/bin/qt-cmake" -S "$PROJECT_ROOT" -B "$build" "${args[@]}" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE_LOADER" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$build" -j "$jobs" --target app_tests sheetwise

# The programs find Qt's plug-ins and the Chinese texts of its dialogs through a qt.conf
# beside them, as the packed program finds them beside itself.
# Wine's drive Z: is the Unix root; Qt takes "/" in Windows paths.
mkdir -p "$build/translations"
cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$build/translations/"
for dir in "$build" "$build/tests/app"; do
  printf '[Paths]\r\nPrefix = Z:%s\r\nTranslations = Z:%s\r\n' "$qt" "$build/translations" >"$dir/qt.conf"
done

prepare_wine_prefix "$build/wine"
qt_bin="Z:${qt//\//\\}\\bin"
export WINEPATH="$qt_bin;$MINGW_RUNTIME_DIRS"

display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
finish() {
  "$WINESERVER" -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT
export DISPLAY=$display
sleep 2

# Tests left out under Wine, each with its reason as a comment (none so far):
excluded=(
)
filter="*"
[ ${#excluded[@]} -eq 0 ] || filter="*-$(IFS=:; echo "${excluded[*]}")"

echo "== the window's tests under Wine (Xvfb, Qt's windows platform plug-in)"
cd "$build/tests/app"
# Through a pipe, as under ctest: with a console Wine would give it, the program's
# standard output would go to that console, out of the tests' reach.
timeout 1800 "$WINE_LOADER" app_tests.exe -platform windows --gtest_filter="$filter" "$@" </dev/null 2>&1 | tee "$build/app_tests.log"
