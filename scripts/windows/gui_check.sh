#!/usr/bin/env bash
# Runs sheetwise.exe from an unpacked zip under Wine on a virtual X server and drives one
# comparison with xdotool: both workbooks through the file chooser, the output folder
# "报表 2024" through the folder chooser, the start button, the "对比完成" dialog. Checks
# the window's title and size, the two output files and the progress log on standard
# output, and saves a screenshot of the main window.
#
#   gui_check.sh ZIP [SCREENSHOT.png]
#
# The clicks go to where the buttons are in the 790 x 900 window; a changed layout
# needs new coordinates below.
set -euo pipefail
source "$(dirname "$0")/common.sh"
zip=$(realpath "$1")
shot=${2:-}
[ -z "$shot" ] || shot=$(realpath -m "$shot")

work=$(mktemp -d /tmp/sheetwise-gui.XXXXXX)
xvfb_pid=""
app_pid=""
finish() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

mkdir -p "$work/in" "$work/报表 2024"
unzip -q "$zip" -d "$work/app"
app_dir=$(find "$work/app" -mindepth 1 -maxdepth 1 -type d)
cp "$PROJECT_ROOT/tests/fixtures/compare/basic_old.xlsx" "$work/in/old.xlsx"
cp "$PROJECT_ROOT/tests/fixtures/compare/basic_new.xlsx" "$work/in/new.xlsx"
prepare_wine_prefix "$WINDOWS_CACHE/wine-gui"
add_cjk_font_to_prefix

display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 2

# Wine's paths of the work folder: drive Z: is the Unix root.
winpath() { printf 'Z:%s' "${1//\//\\}"; }
(cd "$app_dir" && exec "$WINE_LOADER" sheetwise.exe >"$work/stdout.bin" 2>"$work/stderr.txt") &
app_pid=$!

fail() { echo "gui check: $*" >&2; exit 1; }
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Excel 对比$' | head -n1) ||
  fail "no window titled \"Excel 对比\""
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = 790x900 ] || fail "window size $geometry, not 790x900"
echo "window \"$(xdotool getwindowname "$window")\", $geometry"

# The one visible window besides the main window: a chooser or dialog.
other_window() {
  local w
  for _ in $(seq 30); do
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      [ "$w" != "$window" ] && xdotool getwindowname "$w" | grep -qv '^Default IME' && { echo "$w"; return; }
    done
    sleep 1
  done
  return 1
}
gone() { for _ in $(seq 30); do xdotool getwindowname "$1" >/dev/null 2>&1 || return 0; sleep 1; done; return 1; }
choose() {  # click at $1,$2 in the main window, then type $3 into the chooser that opens
  xdotool mousemove --window "$window" "$1" "$2" click 1
  local chooser
  chooser=$(other_window) || fail "no chooser opened"
  echo "chooser \"$(xdotool getwindowname "$chooser")\" opened"
  sleep 1
  xdotool type --delay 40 "$3"
  xdotool key Return
  gone "$chooser" || fail "the chooser stayed open"
  sleep 1
}
choose 43 73 "$(winpath "$work/in/old.xlsx")"
choose 432 73 "$(winpath "$work/in/new.xlsx")"
choose 49 426 "$(winpath "$work/报表 2024")"

xdotool mousemove --window "$window" 390 607 click 1
# The busy indicator ("对比中") comes first, then the result dialog.
done_dialog=$(timeout 120 xdotool search --sync --onlyvisible --name '^对比完成$' | head -n1) ||
  fail "no dialog \"对比完成\" after the start button: $(cat "$work/stdout.bin")"
echo "dialog \"$(xdotool getwindowname "$done_dialog")\""

mapfile -t outputs < <(find "$work/报表 2024" -type f | sort)
[ ${#outputs[@]} -eq 2 ] || fail "expected the diff workbook and the log file, found ${#outputs[@]} files"
printf 'output %s (%s bytes)\n' "${outputs[0]#$work/}" "$(stat -c %s "${outputs[0]}")" \
                                "${outputs[1]#$work/}" "$(stat -c %s "${outputs[1]}")"
grep -q '差异数: 8' "$work/stdout.bin" || fail "standard output lacks the pair's difference count"
! grep -q $'\r' "$work/stdout.bin" || fail "standard output holds carriage returns"

if [ -n "$shot" ]; then
  xdotool key Escape
  gone "$done_dialog" || true
  xdotool mousemove 1270 1010
  sleep 1
  import -window "$window" "$shot"
  echo "screenshot $shot"
fi
echo "gui check: passed"
