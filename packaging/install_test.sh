#!/usr/bin/env bash
# The install test in a throw-away Debian 12 root, run by scripts/package.sh in a mount
# namespace of its own: apt-get install of the package, its menu entry, the window under
# xvfb-run, a comparison with sheetwise-cli, and a purge that leaves nothing behind.
# Usage: install_test.sh ROOT DEB OUT   (DEB as seen inside ROOT; OUT gets logs and screenshot)
set -euo pipefail
root=$1
deb=$2
out=$3

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
# Without the host's network: X displays are abstract sockets, one set per network namespace,
# so the root's X server cannot meet another one running on the machine.
offline() { unshare --net chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
installed_packages() { in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}'; }
fail() { echo "install test: $*" >&2; exit 1; }
step() { echo "== $* ($(($(date +%s) - begun)) s)"; }

# Every path in the root but apt's and dpkg's records, logs and caches, which every install changes.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./tmp -o -path ./run \
    -o -path ./var/cache -o -path ./var/log -o -path ./var/lib/apt -o -path ./var/lib/dpkg \) -prune \
    -o -print | sort) >"$1"
}

# Ends the window: the program, whereupon xvfb-run stops its X server; after ten seconds
# whatever xvfb-run still runs, and xvfb-run itself.
runner=""
stop_window() {
  [ -n "$runner" ] || return 0
  local program
  program=$(ps --ppid "$runner" -o pid=,comm= | awk '$2 == "sheetwise" {print $1}')
  [ -z "$program" ] || kill "$program" 2>/dev/null || true
  for _ in $(seq 10); do kill -0 "$runner" 2>/dev/null || break; sleep 1; done
  for child in $(ps --ppid "$runner" -o pid=); do kill "$child" 2>/dev/null || true; done
  kill "$runner" 2>/dev/null || true
  wait "$runner" 2>/dev/null || true
  runner=""
}
trap stop_window EXIT

begun=$(date +%s)
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"

step "apt-get update; the test's own tools: xvfb, xauth"
in_root apt-get update -qq
in_root apt-get install -y -q --no-install-recommends xvfb xauth >"$out/apt-tools.log"
snapshot "$out/files-before.txt"
installed_packages >"$out/packages-before.txt"

step "apt-get install $deb"
in_root apt-get install -y -q "$deb" >"$out/apt-install.log" 2>&1 || { cat "$out/apt-install.log"; fail "apt-get install failed"; }
grep -E '^(Need to get|After this operation)' "$out/apt-install.log" || true
echo "packages set up: $(grep -c '^Setting up' "$out/apt-install.log")"
version=$(in_root dpkg-query -W -f='${Version}' sheetwise)
in_root dpkg-query -L sheetwise | sed 's|^/\.$|.|; s|^/|./|' | sort >"$out/package-files.txt"
snapshot "$out/files-installed.txt"

step "menu entry"
entry="$root/usr/share/applications/io.github.sheetwise.desktop"
desktop-file-validate "$entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
icon=$(sed -n 's/^Icon=//p' "$entry")
in_root sh -c "command -v ${exec_line%% *}" >/dev/null || fail "Exec=$exec_line is not a command in the root"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "Icon=$icon is not installed"
[ -f "$root/usr/lib/x86_64-linux-gnu/qt6/plugins/iconengines/libqsvgicon.so" ] || fail "Qt's SVG icon engine is missing"
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.sheetwise.metainfo.xml" >/dev/null
gzip -t "$root/usr/share/man/man1/sheetwise-cli.1.gz" "$root/usr/share/man/man1/sheetwise.1.gz"

step "the window, started as the menu starts it, under xvfb-run"
mkdir -p "$root/tmp/fb"
# Started directly (no function), so $! is xvfb-run itself and the program is its child.
unshare --net chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1000x1000x24 -fbdir /tmp/fb" $exec_line >"$out/sheetwise.log" 2>&1 &
runner=$!
shown=""
for _ in $(seq 60); do
  sleep 1
  kill -0 "$runner" 2>/dev/null || break
  # The bare screen has two colours; the painted window has many.
  if convert "xwd:$root/tmp/fb/Xvfb_screen0" "$out/window.png" 2>/dev/null &&
     [ "$(identify -format '%k' "$out/window.png")" -gt 16 ]; then
    sleep 2  # let the first paint finish
    convert "xwd:$root/tmp/fb/Xvfb_screen0" "$out/window.png"
    shown=1
    break
  fi
done
program=$(ps --ppid "$runner" -o pid=,comm= | awk '$2 == "sheetwise" {print $1}')
[ -n "$shown" ] && [ -n "$program" ] || { cat "$out/sheetwise.log"; fail "no window within 60 s"; }
stop_window
if grep -iE 'could not (load|find)|cannot open|error' "$out/sheetwise.log"; then fail "the window's output shows errors"; fi
echo "window: $out/window.png"

step "sheetwise-cli --version and compare"
[ "$(offline sheetwise-cli --version)" = "sheetwise-cli $version" ] || fail "sheetwise-cli --version is not $version"
offline sheetwise-cli compare --old /tmp/basic_old.xlsx --new /tmp/basic_new.xlsx --out /tmp/compared \
  >"$out/compare.log"
grep -q '总差异数：8' "$out/compare.log" || { cat "$out/compare.log"; fail "unexpected comparison"; }
ls "$root"/tmp/compared/*/sheetwise_*.xlsx "$root"/tmp/compared/*/diff_log_*.txt >/dev/null
cp -r "$root/tmp/compared" "$out/"

step "apt-get purge sheetwise"
in_root apt-get purge -y -q sheetwise >"$out/apt-purge.log" 2>&1 || { cat "$out/apt-purge.log"; fail "purge failed"; }
if in_root dpkg-query -W sheetwise >/dev/null 2>&1; then fail "dpkg still knows sheetwise"; fi
snapshot "$out/files-purged.txt"
# Nothing came into the root since the install (the program saves nothing), and of the
# package's paths only directories that were there before or belong to other packages remain.
comm -13 "$out/files-installed.txt" "$out/files-purged.txt" >"$out/left-by-sheetwise.txt"
comm -12 "$out/package-files.txt" "$out/files-purged.txt" | while read -r path; do
  [ -d "$root/$path" ] && { grep -qxF "$path" "$out/files-before.txt" ||
    in_root dpkg-query -S "${path#.}" </dev/null >/dev/null 2>&1; } || echo "$path"
done >>"$out/left-by-sheetwise.txt"
[ ! -s "$out/left-by-sheetwise.txt" ] || { cat "$out/left-by-sheetwise.txt"; fail "the purge left these behind"; }

step "apt-get autoremove --purge: the dependencies the install brought"
in_root apt-get autoremove --purge -y -q >"$out/apt-autoremove.log" 2>&1 ||
  { cat "$out/apt-autoremove.log"; fail "autoremove failed"; }
installed_packages >"$out/packages-after.txt"
diff "$out/packages-before.txt" "$out/packages-after.txt" || fail "the installed packages differ from before"
snapshot "$out/files-after.txt"
if grep -i sheetwise "$out/files-after.txt"; then fail "files named after sheetwise are left"; fi
# Debian's own packages may leave state of their maintainer scripts (systemd's machine-id,
# adduser's backups of the user tables); shown, not counted against the package.
diff "$out/files-before.txt" "$out/files-after.txt" | sed -n 's/^> /left by the dependencies: /p' || true
step "done"
