#!/usr/bin/env bash
# Checks the setup program under Wine in a prefix of its own, as a user without
# administrator rights gets it:
#  - a silent install into the default folder installs exactly the zip's files, the
#    Start-menu shortcut to sheetwise.exe and the uninstall entry with its values;
#  - the installed sheetwise-cli.exe prints its version and compares two workbooks in a
#    folder under Documents with a Chinese name;
#  - while sheetwise-cli.exe runs, a silent install changes nothing and fails;
#  - installing the same setup again keeps one uninstall entry;
#  - a silent uninstall removes the files, the shortcut and the entry, and leaves the
#    diff workbooks (under Documents and in the install folder) and the saved settings;
#    with /REMOVESETTINGS it removes the settings too.
# With SCREENSHOT.png it also saves the first page of the setup program in Chinese
# (under the zh_CN locale, on a virtual X server).
#
#   installer_check.sh SETUP.exe ZIP [SCREENSHOT.png]
set -euo pipefail
source "$(dirname "$0")/common.sh"
setup=$(realpath "$1")
zip=$(realpath "$2")
shot=${3:-}
[ -z "$shot" ] || shot=$(realpath -m "$shot")

work=$(mktemp -d /tmp/sheetwise-setup.XXXXXX)
xvfb_pid=""
cli_pid=""
reader_pid=""
finish() {
  [ -z "$reader_pid" ] || kill "$reader_pid" 2>/dev/null || true
  [ -z "$cli_pid" ] || kill "$cli_pid" 2>/dev/null || true
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "installer check: $*" >&2; exit 1; }

# No menu entries on the host for the Start-menu shortcuts, no Mono or Gecko set-up.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
prepare_wine_prefix "$work/wine"
wine() { "$WINE_LOADER" "$@"; }
users="$WINEPREFIX/drive_c/users"
user=$(find "$users" -mindepth 1 -maxdepth 1 -type d ! -name Public -printf '%f\n' | head -n1)
home="$users/$user"
install_dir="$home/AppData/Local/Programs/Sheetwise"
win_install_dir="C:\\users\\$user\\AppData\\Local\\Programs\\Sheetwise"
start_menu_link="$home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Excel 对比.lnk"
desktop_link="$home/Desktop/Excel 对比.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sheetwise'
settings_key='HKCU\Software\Sheetwise'
reports="$home/Documents/报表"
win_reports="C:\\users\\$user\\Documents\\报表"

unzip -q "$zip" -d "$work/zip"
shipped=$(find "$work/zip" -mindepth 1 -maxdepth 1 -type d)
version=$(wine "$shipped/sheetwise-cli.exe" --version | tr -d '\r')

seconds_since() { echo "$(( $(date +%s%N) - $1 ))" | awk '{ printf "%.1f", $1 / 1e9 }'; }
# Runs the setup program or uninstaller silently and waits for every process it started
# (the uninstaller runs from a copy of itself). Prints the exit code.
run_silently() {
  local code=0
  wine "$@" || code=$?
  "$WINESERVER" -w
  echo "$code"
}
# The values of a registry key as NAME=VALUE lines (REG_SZ text, REG_DWORD in decimal).
reg_values() {
  wine reg export "$1" "$work/key.reg" /y >/dev/null 2>&1 || return 0
  iconv -f UTF-16 -t UTF-8 "$work/key.reg" | tr -d '\r' | python3 -c '
import re, sys
for line in sys.stdin:
    m = re.match(r"\"(.*)\"=(?:\"(.*)\"|dword:([0-9a-f]+))$", line.rstrip("\n"))
    if m:
        value = re.sub(r"\\(.)", r"\1", m.group(2)) if m.group(2) is not None else str(int(m.group(3), 16))
        print(f"{m.group(1)}={value}")'
}
# The target and working folder of a shell link: its LinkInfo's local path and StringData.
link_target() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
pos = 76
if flags & 1:  # the target as an item list
    pos += 2 + struct.unpack_from("<H", data, pos)[0]
target = ""
if flags & 2:  # LinkInfo: the local base path
    size, header, _, _, local = struct.unpack_from("<IIIII", data, pos)
    if header >= 0x24:
        start = pos + struct.unpack_from("<I", data, pos + 28)[0]
        target = data[start:data.index(b"\0\0", start) + 1].decode("utf-16-le").rstrip("\0")
    else:
        target = data[pos + local:data.index(b"\0", pos + local)].decode("latin-1")
    pos += size
strings = {}
for bit, name in ((4, "name"), (8, "relative"), (16, "workdir"), (32, "args"), (64, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, pos)[0]
        width = 2 if flags & 128 else 1
        raw = data[pos + 2:pos + 2 + count * width]
        strings[name] = raw.decode("utf-16-le" if width == 2 else "latin-1")
        pos += 2 + count * width
print(target)
print(strings.get("workdir", ""))
PY
}
# Every installed file and its content against the zip's, plus the uninstaller (and the
# comparison the check writes into the install folder, in a folder named by its time).
check_installed_files() {
  [ -f "$install_dir/uninstall.exe" ] || fail "no uninstall.exe in $install_dir"
  diff -r -x uninstall.exe -x '20[0-9][0-9]*_*' "$shipped" "$install_dir" >"$work/diff.txt" ||
    fail "the installed files differ from the zip's: $(head -n5 "$work/diff.txt")"
}
uninstall_entries() { wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2>/dev/null | tr -d '\r' | grep -ci 'sheetwise' || true; }

echo "== silent install into the default folder"
started=$(date +%s%N)
code=$(run_silently "$setup" /S)
echo "install: exit code $code, $(seconds_since "$started") s"
[ "$code" = 0 ] || fail "the silent install ended with exit code $code"
check_installed_files
echo "files: $(find "$install_dir" -type f | wc -l), as in the zip, and uninstall.exe"
[ -f "$start_menu_link" ] || fail "no Start-menu shortcut \"Excel 对比\""
mapfile -t link < <(link_target "$start_menu_link")
[ "${link[0]}" = "$win_install_dir\\sheetwise.exe" ] || fail "the Start-menu shortcut points at ${link[0]}"
[ "${link[1]}" = "C:\\users\\$user\\Documents" ] || fail "the Start-menu shortcut starts in ${link[1]}"
echo "Start-menu shortcut: ${link[0]}, starts in ${link[1]}"
[ ! -e "$desktop_link" ] || fail "a desktop shortcut, which is off by default"
reg_values "$uninstall_key" >"$work/values.txt"
size_kb=$(du -sk --apparent-size "$shipped" | cut -f1)
for expected in "DisplayName=Excel 对比 (Sheetwise)" "DisplayVersion=${version##* }" "Publisher=Sheetwise" \
                "DisplayIcon=$win_install_dir\\sheetwise.exe,0" "InstallLocation=$win_install_dir" \
                "UninstallString=\"$win_install_dir\\uninstall.exe\"" "EstimatedSize=$size_kb" \
                "NoModify=1" "NoRepair=1"; do
  grep -qxF "$expected" "$work/values.txt" || fail "uninstall entry lacks $expected: $(cat "$work/values.txt")"
done
echo "uninstall entry: $(wc -l <"$work/values.txt") values"

echo "== the installed sheetwise-cli.exe"
installed_version=$(wine "$install_dir/sheetwise-cli.exe" --version | tr -d '\r')
if [ "$installed_version" != "$version" ] || ! [[ "$version" =~ [0-9]+\.[0-9]+\.[0-9]+ ]]; then
  fail "sheetwise-cli.exe --version printed \"$installed_version\""
fi
echo "$installed_version"
mkdir -p "$reports"
cp "$PROJECT_ROOT/tests/fixtures/compare/basic_old.xlsx" "$reports/销售 旧.xlsx"
cp "$PROJECT_ROOT/tests/fixtures/compare/basic_new.xlsx" "$reports/销售 新.xlsx"
compare_into() {
  wine "$install_dir/sheetwise-cli.exe" compare --old "$win_reports\\销售 旧.xlsx" \
    --new "$win_reports\\销售 新.xlsx" --out "$1" >"$work/compare.txt" 2>&1 ||
    fail "the comparison into $1 failed: $(cat "$work/compare.txt")"
}
compare_into "$win_reports\\对比结果"
mapfile -t outputs < <(find "$reports/对比结果" -type f | sort)
[ ${#outputs[@]} -eq 2 ] || fail "expected a diff workbook and a log under Documents, found ${#outputs[@]} files"
echo "outputs under Documents: ${outputs[*]#"$home/"}"
# A user may also have written results into the install folder itself.
compare_into "$win_install_dir"
user_outputs=$(cd "$install_dir" && find . -mindepth 2 -type f -name '*_*' -newer uninstall.exe | sort)
[ "$(wc -l <<<"$user_outputs")" -eq 2 ] || fail "no comparison written into the install folder"
wine reg add "$settings_key\\sheetwise" /v lastOutputDir /t REG_SZ /d "$win_reports" /f >/dev/null 2>&1

echo "== silent install while sheetwise-cli.exe runs"
# The program stays running while it writes a long text grid into a pipe nobody reads.
python3 - "$work/long.xlsx" <<'PY'
import sys, zipfile
ns = 'xmlns="http://schemas.openxmlformats.org/'
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
rows = "".join(f'<row r="{r}">' + "".join(f'<c r="{c}{r}"><v>{r}</v></c>' for c in "ABCDE") + "</row>"
               for r in range(1, 5001))
parts = {
    "[Content_Types].xml": f'<Types {ns}package/2006/content-types"><Default Extension="rels" '
    'ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Override PartName="/xl/workbook.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override '
    'PartName="/xl/worksheets/sheet1.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
    "_rels/.rels": f'<Relationships {ns}package/2006/relationships"><Relationship Id="rId1" '
    f'Type="{rel}officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": f'<workbook {ns}spreadsheetml/2006/main" xmlns:r="{rel[:-1]}"><sheets>'
    '<sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": f'<Relationships {ns}package/2006/relationships"><Relationship Id="rId1" '
    f'Type="{rel}worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
    "xl/worksheets/sheet1.xml": f'<worksheet {ns}spreadsheetml/2006/main"><sheetData>{rows}</sheetData></worksheet>',
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
PY
mkfifo "$work/full.pipe"
# shellcheck disable=SC2217  # the reader that never reads
sleep 600 <"$work/full.pipe" &
reader_pid=$!
wine "$install_dir/sheetwise-cli.exe" rows "$(printf 'Z:%s' "${work//\//\\}")\\long.xlsx" Data >"$work/full.pipe" &
cli_pid=$!
# Wine names the process after the program once it has started.
for _ in $(seq 60); do
  [[ "$(ps -o args= -p "$cli_pid")" == "$install_dir/sheetwise-cli.exe"* ]] && break
  sleep 1
done
sleep 2
snapshot() { find "$install_dir" -type f -printf '%P %s %T@\n' | sort; }
snapshot >"$work/before.txt"
code=0
wine "$setup" /S || code=$?
[ "$code" = 2 ] || fail "the install while the program runs ended with exit code $code, not 2"
snapshot | diff "$work/before.txt" - >/dev/null || fail "the install while the program runs changed files"
echo "refused with exit code 2, no file changed"
kill "$reader_pid"
wait "$cli_pid" || true
cli_pid=""
reader_pid=""
"$WINESERVER" -w

echo "== the same setup again over the installation"
started=$(date +%s%N)
code=$(run_silently "$setup" /S)
echo "install again: exit code $code, $(seconds_since "$started") s"
[ "$code" = 0 ] || fail "installing again ended with exit code $code"
check_installed_files
entries=$(uninstall_entries)
[ "$entries" = 1 ] || fail "$entries uninstall entries after installing again"
echo "one uninstall entry, files as in the zip"

echo "== silent uninstall"
started=$(date +%s%N)
run_silently "$install_dir/uninstall.exe" /S >/dev/null
echo "uninstall: $(seconds_since "$started") s"
left=$(cd "$install_dir" 2>/dev/null && find . -type f | sort)
[ "$left" = "$user_outputs" ] || fail "after the uninstall the install folder holds: $left"
[ ! -e "$start_menu_link" ] || fail "the Start-menu shortcut is still there"
[ "$(uninstall_entries)" = 0 ] || fail "the uninstall entry is still there"
[ ${#outputs[@]} -eq "$(find "$reports/对比结果" -type f | wc -l)" ] || fail "the outputs under Documents are gone"
[ -n "$(reg_values "$settings_key\\sheetwise")" ] || fail "the saved settings are gone"
echo "program, shortcut and entry removed; the outputs and the saved settings kept"

echo "== install once more, uninstall with /REMOVESETTINGS"
rm -rf "$install_dir"
run_silently "$setup" /S >/dev/null
run_silently "$install_dir/uninstall.exe" /S /REMOVESETTINGS >/dev/null
[ ! -e "$install_dir" ] || fail "the empty install folder is still there"
[ -z "$(reg_values "$settings_key\\sheetwise")" ] || fail "/REMOVESETTINGS left the saved settings"
echo "the install folder and the saved settings removed"

if [ -n "$shot" ]; then
  echo "== the first page, in Chinese"
  add_cjk_font_to_prefix
  "$WINESERVER" -k 2>/dev/null || true
  display=:$((50 + RANDOM % 40))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  sleep 2
  LOCPATH=$(chinese_locale_dir) LANG=zh_CN.UTF-8 "$WINE_LOADER" "$setup" >/dev/null 2>&1 &
  page=$(timeout 60 xdotool search --sync --onlyvisible --name '^Excel 对比 安装$' | head -n1) ||
    fail "no window titled \"Excel 对比 安装\""
  sleep 2
  import -window "$page" "$shot"
  echo "screenshot $shot ($(identify -format '%wx%h' "$shot"))"
fi
echo "installer check: passed"
