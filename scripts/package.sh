#!/usr/bin/env bash
# Builds the Debian package and tests it as a user would get it:
#   bash scripts/package.sh           build with Debian's flags into build-deb/, lint, and
#                                     install-test in a throw-away Debian 12 root
#   bash scripts/package.sh --lint DIR   package the build in DIR and lint it (the ctest "package")
# The install test apt-get installs the package into a fresh bookworm root (debootstrap from
# Debian's mirror; the bare root is kept as a tar in $SHEETWISE_ROOT_CACHE for the next run),
# shows the window under xvfb-run, compares two workbooks with sheetwise-cli, and purges the
# package, which must leave nothing behind. Its screenshot and logs go to build-deb/install-test/.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

# Package the build in $1 with CPack; prints the package's path.
make_package() {
  local build=$1
  rm -f "$build"/sheetwise_*.deb
  (cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; return 1; }
  local version
  version=$("$build/sheetwise-cli" --version | sed -n 's/^sheetwise-cli //p')
  local deb="$build/sheetwise_${version}_amd64.deb"
  [ -f "$deb" ] || { echo "package: $deb is missing (version $version)" >&2; return 1; }
  echo "$deb"
}

# Lintian without errors, and the menu entry and metainfo as packaged pass their validators.
lint_package() (
  deb=$1
  contents=$(mktemp -d)
  trap 'rm -rf "$contents"' EXIT
  echo "== lintian $(basename "$deb")"
  lintian --allow-root --fail-on error,warning --display-level '>=warning' "$deb"
  dpkg-deb -x "$deb" "$contents"
  desktop-file-validate "$contents/usr/share/applications/io.github.sheetwise.desktop"
  appstreamcli validate --no-net "$contents/usr/share/metainfo/io.github.sheetwise.metainfo.xml"
  for page in "$contents"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$page: $warnings" >&2; return 1; }
  done
  echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
  dpkg-deb -f "$deb" Depends Recommends
)

if [ "${1:-}" = "--lint" ]; then
  lint_package "$(make_package "$2")"
  exit 0
fi

bash scripts/setup.sh
started=$(date +%s)
build=build-deb
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Debian's hardening flags, all of them; CMake reads no CPPFLAGS, so they join the compiler flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHEETWISE_TESTS=OFF -DSHEETWISE_BENCH=OFF \
  "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
deb=$(make_package "$build")
lint_package "$deb"
built=$(date +%s)

out="$repo/$build/install-test"
rm -rf "$out"
mkdir -p "$out"
root=$(mktemp -d /var/tmp/sheetwise-root.XXXXXX)
trap 'rm -rf --one-file-system "$root"' EXIT
cache=${SHEETWISE_ROOT_CACHE:-/var/cache/sheetwise-package}/bookworm-minbase.tar
if [ -f "$cache" ]; then
  echo "== Debian 12 root from $cache"
  tar -C "$root" -xf "$cache"
else
  echo "== Debian 12 root from debootstrap (kept in $cache for the next run)"
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$out/debootstrap.log"
  rm -f "$root"/var/cache/apt/archives/*.deb
  mkdir -p "$(dirname "$cache")"
  tar -C "$root" -cf "$cache.part" . && mv "$cache.part" "$cache"
fi
cp "$deb" "$root/tmp/"
cp tests/fixtures/compare/basic_old.xlsx tests/fixtures/compare/basic_new.xlsx "$root/tmp/"
# The mounts the root needs live in a mount namespace of their own and end with it.
unshare --mount --propagation private \
  bash packaging/install_test.sh "$root" "/tmp/$(basename "$deb")" "$out"
echo "package: built and linted in $((built - started)) s, install test in $(($(date +%s) - built)) s"
