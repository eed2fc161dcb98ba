#!/usr/bin/env bash
# Builds the programs and starts the desktop program. Without a display there is
# no window to show: the two sample workbooks in samples/ are compared on the
# command line instead, and the script says how to see the window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHEETWISE_TESTS=OFF >/dev/null
cmake --build build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/sheetwise
fi

echo
echo "run: no display (DISPLAY is not set), so the window cannot be shown."
echo "run: comparing the sample workbooks instead:"
echo "       old: samples/费用报销_旧.xlsx"
echo "       new: samples/费用报销_新.xlsx"
echo
progress=$(mktemp)
trap 'rm -f "$progress"' EXIT
status=0
./build/sheetwise-cli compare --old samples/费用报销_旧.xlsx --new samples/费用报销_新.xlsx \
  --out build/sample-output --pair 费用明细=费用明细 --pair 汇总=汇总 --comment >"$progress" || status=$?
cat "$progress"
if [ "$status" -ne 0 ]; then
  echo "run: the comparison of the samples failed (status $status)" >&2
  exit "$status"
fi
diff_workbook=$(sed -n 's/^Excel文件: //p' "$progress" | tail -n 1)
log_file=$(sed -n 's/^日志文件: //p' "$progress" | tail -n 1)
echo "run: the diff workbook went to $(realpath "$diff_workbook")"
echo "run: the log text file went to $(realpath "$log_file")"
echo "run: its first lines:"
head -n 12 "$log_file" | sed 's/^/       /'
echo
echo "run: to see the window, start it where there is a display:"
echo "       set DISPLAY (e.g. DISPLAY=:0 bash scripts/run.sh on a desktop, or ssh -X), or"
echo "       run it on a virtual X server: xvfb-run -a ./build/sheetwise (the window then runs unseen)"
