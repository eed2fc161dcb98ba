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

# Wine runs the Windows programs here. Debian's wine64 loader sits in Wine's library
# folder, not on PATH; it runs 64-bit programs without a 32-bit Wine.
WINE_LOADER=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
export WINEDEBUG=-all
# Wide-path file access and the console need a UTF-8 locale.
export LANG=C.UTF-8

# Makes the Wine prefix $1 once (wineboot, about 15 s) and exports WINEPREFIX. Wine links
# the user's Documents, Desktop and the like to the Unix home; here they are folders of
# the prefix, so what the programs and checks write there stays inside it.
prepare_wine_prefix() {
  export WINEPREFIX=$1
  if [ ! -f "$WINEPREFIX/.booted" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE_LOADER" wineboot -i >/dev/null 2>&1
    "$WINESERVER" -w
    touch "$WINEPREFIX/.booted"
  fi
  local link
  for link in "$WINEPREFIX"/drive_c/users/*/*; do
    [ -L "$link" ] && rm "$link" && mkdir "$link"
  done
  return 0
}

# Gives Wine's own windows (title bars, dialogs) the system's CJK font: copied into
# the prefix's font folder and linked behind the fonts Wine draws its windows with.
add_cjk_font_to_prefix() {
  local font=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -f "$fonts/NotoSansCJK-Regular.ttc" ] && return
  mkdir -p "$fonts"
  cp "$font" "$fonts/"
  local key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
  for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" "Segoe UI"; do
    "$WINE_LOADER" reg add "$key" /v "$face" /t REG_MULTI_SZ /d "NotoSansCJK-Regular.ttc,Noto Sans CJK SC" /f >/dev/null 2>&1
  done
  "$WINESERVER" -w
}

# The mingw-w64 runtime DLLs every program built here needs (C++ library, unwinder,
# threads), and the same folders as a Windows search path for Wine.
MINGW_RUNTIME_DLLS=(
  "$(realpath "$("$MINGW_TRIPLE-g++-posix" -print-file-name=libstdc++-6.dll)")"
  "$(realpath "$("$MINGW_TRIPLE-g++-posix" -print-file-name=libgcc_s_seh-1.dll)")"
  "$(realpath "$("$MINGW_TRIPLE-g++-posix" -print-file-name=libwinpthread-1.dll)")"
)
MINGW_RUNTIME_DIRS=$(for dll in "${MINGW_RUNTIME_DLLS[@]}"; do dirname "$dll"; done | sort -u |
                     sed 's|^|Z:|; s|/|\\|g' | paste -sd ';')

# The project's CMake settings for a Windows build against the libraries in $1. -O2:
# GCC 12 at -O3 warns falsely (-Wrestrict) inside std::string.
windows_project_args() {
  local deps=$1
  local args=(-G Ninja -DCMAKE_BUILD_TYPE=Release
              -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
              -DCMAKE_PREFIX_PATH="$deps" -DCLI11_DIR="$deps/lib/cmake/CLI11"
              -DZLIB_INCLUDE_DIR="/usr/$MINGW_TRIPLE/include" -DZLIB_LIBRARY="/usr/$MINGW_TRIPLE/lib/libz.a"
              -DSHEETWISE_BENCH=OFF)
  if command -v ccache >/dev/null; then
    args+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  printf '%s\n' "${args[@]}"
}

# Wine takes the ANSI code page from the Unix locale: C.UTF-8 gives 1252, zh_CN.UTF-8
# gives 936 (Simplified Chinese). That locale is compiled once into the cache (from the
# `locales` package's sources) and found through LOCPATH, the system's left as it is.
chinese_locale_dir() {
  local dir="$WINDOWS_CACHE/locales"
  if [ ! -d "$dir/zh_CN.UTF-8" ]; then
    mkdir -p "$dir"
    localedef -i zh_CN -f UTF-8 "$dir/zh_CN.UTF-8" >&2 || [ -d "$dir/zh_CN.UTF-8" ]
  fi
  echo "$dir"
}
