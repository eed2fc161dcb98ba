#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the Debian package need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  zlib1g-dev libzip-dev libisal-dev libcli11-dev libgtest-dev nettle-dev
  qt6-base-dev qt6-translations-l10n libqt6svg6
  clang libclang-rt-14-dev
  xvfb xauth fonts-noto-cjk
  libreoffice-calc-nogui python3-uno
  python3 python3-xlsxwriter python3-openpyxl
  file lintian desktop-file-utils appstream man-db debootstrap imagemagick procps
  # The Windows build, tested under Wine: the cross compiler, zlib for it, Debian's
  # source packages (libzip, ISA-L, whose assembly nasm builds) and the Chinese locale
  # Wine takes code page 936 from.
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm wine64 dpkg-dev locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
