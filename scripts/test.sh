#!/usr/bin/env bash
# Builds and runs every test: the normal build, the Windows build under Wine, the
# sanitizer build, and a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

echo "== build and test (RelWithDebInfo)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs" | tee -a "$summary"

echo "== build for Windows (mingw-w64) and test under Wine"
bash scripts/windows/test.sh | tee -a "$summary"

echo "== build and test under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSHEETWISE_SANITIZE=ON \
  -DSHEETWISE_GUI=OFF -DSHEETWISE_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE libreoffice | tee -a "$summary"

if command -v clang++ >/dev/null; then
  echo "== fuzz (bounded)"
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
else
  echo "== fuzz skipped: clang is not installed"
fi

# One closing line over all test runs (each aborts the script above if anything failed).
total=0
for n in $(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$summary"); do total=$((total + n)); done
echo "tests: ${total} passed, 0 failed"
