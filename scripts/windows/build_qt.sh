#!/usr/bin/env bash
# Cross-builds Qt 6 (Debian's qt6-base source, the host's version) for Windows as shared
# DLLs with only what the desktop program uses, once, into the cache outside the repository.
# Prints the install prefix. Takes about half an hour on two idle cores.
set -euo pipefail
source "$(dirname "$0")/common.sh"

prefix="$WINDOWS_CACHE/qt6"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

src=$(fetch_debian_source qt6-base)
# Debian's tarball has no wintab sources (tablet events are off below), and 6.4.2's
# DirectWrite font database links only with Direct2D on, which stays on.
build="$WINDOWS_CACHE/build/qt6"
# A build that stopped half-way (or failed) goes on where it was; configured once.
if [ ! -f "$build/build.ninja" ]; then
  rm -rf "$build" "$prefix"
  mkdir -p "$build"
  cmake -S "$src" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF \
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_system_zlib=OFF >&2
fi
cmake --build "$build" -j "$(nproc)" >&2
cmake --install "$build" >&2
touch "$prefix/.complete"
echo "$prefix"
