#!/usr/bin/env bash
# Cross-builds the Qt-free libraries, sheetwise-cli and their tests for Windows into
# build-windows-tests/ and runs the tests under Wine (the tests are listed when ctest runs,
# inside the Wine prefix made for them). Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

deps=$(bash "$PROJECT_ROOT/scripts/windows/build_deps.sh")
build="$PROJECT_ROOT/build-windows-tests"
jobs=${JOBS:-$(nproc)}

mapfile -t args < <(windows_project_args "$deps")
cmake -S "$PROJECT_ROOT" -B "$build" "${args[@]}" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE_LOADER" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
  -DSHEETWISE_GUI=OFF >/dev/null
cmake --build "$build" -j "$jobs"

prepare_wine_prefix "$build/wine"
export WINEPATH="$MINGW_RUNTIME_DIRS"
# One Wine server with its background services for the whole run: started per test
# program, a server that is just ending can turn a starting program away ("recvmsg:
# Connection reset by peer"). The services start here, away from ctest's pipes, which
# they would otherwise hold open.
"$WINESERVER" -p
trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
"$WINE_LOADER" cmd /c exit </dev/null >/dev/null 2>&1
# Now and then Wine fails to start a test program at all (it ends at once, printing
# nothing); such a test gets a second start. A test that fails on its own fails twice.
retry=(--repeat until-pass:2)
echo "== Windows tests under Wine (ANSI code page 1252)"
SHEETWISE_EXPECT_ANSI_CODE_PAGE=1252 ctest --test-dir "$build" --output-on-failure -j "$jobs" "${retry[@]}" "$@"
echo "== Windows tests of paths and arguments again under code page 936"
SHEETWISE_EXPECT_ANSI_CODE_PAGE=936 LOCPATH=$(chinese_locale_dir) LANG=zh_CN.UTF-8 \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" -L codepage "${retry[@]}" "$@"
