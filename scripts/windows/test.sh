#!/usr/bin/env bash
# Cross-builds the Qt-free libraries, sheetwise-cli and their tests for Windows into
# build-windows-tests/ and runs the tests under Wine. Extra arguments go to ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

deps=$(bash "$PROJECT_ROOT/scripts/windows/build_deps.sh")
build="$PROJECT_ROOT/build-windows-tests"
jobs=${JOBS:-$(nproc)}

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$PROJECT_ROOT" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$deps" \
  -DZLIB_INCLUDE_DIR="/usr/$MINGW_TRIPLE/include" -DZLIB_LIBRARY="/usr/$MINGW_TRIPLE/lib/libz.a" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$WINE_LOADER" \
  -DSHEETWISE_GUI=OFF -DSHEETWISE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

prepare_wine_prefix "$build/wine"
export WINEPATH="$MINGW_RUNTIME_DIRS"
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
wineserver -k 2>/dev/null || true
