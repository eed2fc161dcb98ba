#!/usr/bin/env bash
# Cross-builds the Qt-free libraries the project needs for Windows, once, into the cache:
# libzip (Debian's source, static, with its CMake package), nettle (Debian's source,
# static, without the public-key part, which would need GMP), ISA-L (Debian's source,
# static, its compression and CRC units), GoogleTest (the sources
# libgtest-dev ships) and CLI11 (header-only: the host's headers, copied, since the
# host's include folder must stay out of a Windows build). zlib is libz-mingw-w64-dev's.
# Prints the install prefix. About four minutes on two cores.
set -euo pipefail
source "$(dirname "$0")/common.sh"

prefix="$WINDOWS_CACHE/deps"

# nettle has a marker of its own, so a cache made before it was needed gains it alone.
# Its portable C code: the assembly would need m4 and buys nothing at our sizes.
build_nettle() {
  [ -f "$prefix/.nettle-complete" ] && return
  local src build="$WINDOWS_CACHE/build/nettle"
  src=$(fetch_debian_source nettle)
  # Debian's patches leave aclocal.m4 newer than the generated files, and make would
  # then want autoconf's tools to make them again: they are current, so say so.
  touch "$src/configure" "$src/stamp-h.in" "$src/config.h.in"
  rm -rf "$build"
  mkdir -p "$build"
  (cd "$build" && "$src/configure" --host="$MINGW_TRIPLE" --prefix="$prefix" --libdir="$prefix/lib" \
     CC="$MINGW_TRIPLE-gcc-posix" --enable-static --disable-shared --disable-public-key \
     --disable-documentation --disable-openssl --disable-gcov --disable-assembler >&2 &&
   make -j "$(nproc)" >&2 && make install >&2)
  touch "$prefix/.nettle-complete"
}

# ISA-L, also with a marker of its own. Its Unix makefile knows mingw (arch=mingw) and
# nasm assembles its fast paths for the Windows calling convention; only the units the
# zip entries need (igzip and the CRCs it uses) are built, in a copy of the source
# since the makefile builds where it stands.
build_isal() {
  [ -f "$prefix/.isal-complete" ] && return
  local src build="$WINDOWS_CACHE/build/isal"
  src=$(fetch_debian_source libisal)
  rm -rf "$build"
  mkdir -p "$build" "$prefix/lib" "$prefix/include/isa-l"
  cp -r "$src/." "$build/"
  make -C "$build" -f Makefile.unx -j "$(nproc)" arch=mingw units="igzip crc" AS=nasm \
    CC="$MINGW_TRIPLE-gcc-posix" AR="$MINGW_TRIPLE-ar" lib >&2
  cp "$build/bin/isa-l.a" "$prefix/lib/libisal.a"
  cp "$build"/include/*.h "$prefix/include/isa-l/"
  touch "$prefix/.isal-complete"
}

if [ -f "$prefix/.complete" ]; then
  build_nettle
  build_isal
  echo "$prefix"
  exit 0
fi
rm -rf "$prefix" "$WINDOWS_CACHE/build/libzip" "$WINDOWS_CACHE/build/googletest"
jobs=$(nproc)
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF)
# Static zlib, so no zlib1.dll has to travel with the programs.
zlib=(-DZLIB_INCLUDE_DIR="/usr/$MINGW_TRIPLE/include" -DZLIB_LIBRARY="/usr/$MINGW_TRIPLE/lib/libz.a")

libzip_src=$(fetch_debian_source libzip)
cmake -S "$libzip_src" -B "$WINDOWS_CACHE/build/libzip" "${common[@]}" "${zlib[@]}" \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF >&2
cmake --build "$WINDOWS_CACHE/build/libzip" -j "$jobs" >&2
cmake --install "$WINDOWS_CACHE/build/libzip" >&2

cmake -S /usr/src/googletest -B "$WINDOWS_CACHE/build/googletest" "${common[@]}" \
  -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF >&2
cmake --build "$WINDOWS_CACHE/build/googletest" -j "$jobs" >&2
cmake --install "$WINDOWS_CACHE/build/googletest" >&2

mkdir -p "$prefix/include" "$prefix/lib/cmake/CLI11"
cp -r /usr/include/CLI "$prefix/include/"
cat >"$prefix/lib/cmake/CLI11/CLI11Config.cmake" <<'CONFIG'
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  get_filename_component(_cli11_include "${CMAKE_CURRENT_LIST_DIR}/../../../include" ABSOLUTE)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_cli11_include}")
endif()
CONFIG

build_nettle
build_isal
touch "$prefix/.complete"
echo "$prefix"
