#!/usr/bin/env bash
# Runs sheetwise.exe from an unpacked zip under Wine on a virtual X server and drives one
# comparison with xdotool: both workbooks through the file chooser, the start button,
# the "对比完成" dialog. The program runs where a user keeps such files, in the folder
# Documents\报表 of the Wine user, its default output directory, which also holds the
# two workbooks. Checks the window's title and size, the two output files and the
# progress log on standard output, and saves a screenshot of the main window.
#
#   gui_check.sh ZIP [SCREENSHOT.png]
#
# The buttons are found by their colour: the primary buttons ("上传", "开始对比") are
# the only blue ones. The chooser opens in the program's folder and gets the workbooks'
# names, which are ASCII: xdotool's Chinese reaches Wine's own windows but not Qt's file
# chooser (the command-line tests cover Chinese inputs).
set -euo pipefail
source "$(dirname "$0")/common.sh"
zip=$(realpath "$1")
shot=${2:-}
[ -z "$shot" ] || shot=$(realpath -m "$shot")

work=$(mktemp -d /tmp/sheetwise-gui.XXXXXX)
out=""
xvfb_pid=""
app_pid=""
finish() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
  [ -z "$out" ] || rm -rf "$out"
}
trap finish EXIT

unzip -q "$zip" -d "$work/app"
app_dir=$(find "$work/app" -mindepth 1 -maxdepth 1 -type d)
# One check at a time in the cached prefix: a check's end stops its Wine server.
exec 9>"$WINDOWS_CACHE/wine-gui.lock"
flock 9
prepare_wine_prefix "$WINDOWS_CACHE/wine-gui"
add_cjk_font_to_prefix

users="$WINEPREFIX/drive_c/users"
out="$users/$(find "$users" -mindepth 1 -maxdepth 1 -type d ! -name Public -printf '%f\n' | head -n1)/Documents/报表"
rm -rf "$out"
mkdir -p "$out"
cp "$PROJECT_ROOT/tests/fixtures/compare/basic_old.xlsx" "$out/old.xlsx"
cp "$PROJECT_ROOT/tests/fixtures/compare/basic_new.xlsx" "$out/new.xlsx"

display=:$((50 + RANDOM % 40))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 2

(cd "$out" && exec "$WINE_LOADER" "$app_dir/sheetwise.exe" >"$work/stdout.bin" 2>"$work/stderr.txt") &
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
# The middle of the first blue button met going down the window's column $1.
blue_button_row() {
  import -window "$window" "$work/window.png"
  convert "$work/window.png" -crop "1x900+$1+0" +repage -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\): (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \4/p' |
    awk '$3 - $2 > 80 && !done { if (!start) start = $1; last = $1; next }
         start { done = 1 }
         END { if (start) print int((start + last) / 2) }'
}
choose() {  # click the blue button in column $1 of the main window, type $2 into the chooser
  local row
  row=$(blue_button_row "$1")
  [ -n "$row" ] || fail "no button in column $1"
  xdotool mousemove --window "$window" "$1" "$row" click 1
  local chooser
  chooser=$(other_window) || fail "no chooser opened"
  echo "chooser \"$(xdotool getwindowname "$chooser")\" opened"
  sleep 1
  xdotool type --delay 40 "$2"
  xdotool key Return
  gone "$chooser" || fail "the chooser stayed open"
  sleep 1
}
choose 43 old.xlsx   # the old workbook's "上传"
choose 432 new.xlsx  # the new workbook's
start=$(blue_button_row 300)                  # "开始对比" spans the window, the others stop short
[ -n "$start" ] || fail "no start button"
xdotool mousemove --window "$window" 300 "$start" click 1
# The busy indicator ("对比中") comes first, then the result dialog.
done_dialog=$(timeout 120 xdotool search --sync --onlyvisible --name '^对比完成$' | head -n1) ||
  fail "no dialog \"对比完成\" after the start button: $(cat "$work/stdout.bin")"
echo "dialog \"$(xdotool getwindowname "$done_dialog")\""

mapfile -t outputs < <(find "$out" -mindepth 2 -type f | sort)
[ ${#outputs[@]} -eq 2 ] || fail "expected the diff workbook and the log file, found ${#outputs[@]} files"
printf 'output %s (%s bytes)\n' "${outputs[0]#"$out"/}" "$(stat -c %s "${outputs[0]}")" \
                                "${outputs[1]#"$out"/}" "$(stat -c %s "${outputs[1]}")"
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
