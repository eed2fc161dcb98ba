# Shared settings of the Windows build scripts (sourced, not run).
WINDOWS_CACHE="${SHEETWISE_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sheetwise-windows}"
MINGW_TRIPLE=x86_64-w64-mingw32
PROJECT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
TOOLCHAIN_FILE="$PROJECT_ROOT/cmake/mingw-w64-x86_64.cmake"
mkdir -p "$WINDOWS_CACHE"

# Unpacks Debian's source package $1 into $WINDOWS_CACHE/src/$1 (patches applied) and prints
# the directory. Uses an apt configuration of its own, so the machine's stays untouched.
fetch_debian_source() {
  local package=$1 apt_dir="$WINDOWS_CACHE/apt" src_root="$WINDOWS_CACHE/src/$1"
  if [ -f "$src_root/.unpacked" ]; then
    find "$src_root" -mindepth 1 -maxdepth 1 -type d | head -n1
    return
  fi
  mkdir -p "$apt_dir/lists/partial" "$src_root"
  cat >"$apt_dir/sources.list" <<SOURCES
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
SOURCES
  local opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o Dir::Etc::sourceparts=/nonexistent
              -o "Dir::State::Lists=$apt_dir/lists" -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq >&2
  (cd "$src_root" && apt-get "${opts[@]}" source -qq "$package" >&2)
  touch "$src_root/.unpacked"
  find "$src_root" -mindepth 1 -maxdepth 1 -type d | head -n1
}
