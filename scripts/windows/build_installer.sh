#!/usr/bin/env bash
# Builds the setup program from the staged folder the zip is packed from, so both ship
# the same files: every file under STAGE is installed, and the uninstaller removes
# exactly those (plus itself and the shortcuts), never anything else in the folder.
#
#   build_installer.sh STAGE VERSION ICON OUT.exe
#
# Needs makensis (Debian's nsis). The licence page shows Sheetwise's copyright notice
# followed by every licence text in STAGE/licenses.
set -euo pipefail
source "$(dirname "$0")/common.sh"
stage=$(realpath "$1")
version=$2
icon=$(realpath "$3")
out=$(realpath -m "$4")

work=$(mktemp -d /tmp/sheetwise-nsis.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Windows paths relative to the install folder, in a stable order.
winrel() { local p=${1#"$stage"}; p=${p#/}; printf '%s' "${p//\//\\}"; }
{
  printf '\xef\xbb\xbf'
  while IFS= read -r dir; do
    rel=$(winrel "$dir")
    printf 'SetOutPath "$INSTDIR%s"\n' "${rel:+\\$rel}"
    find "$dir" -mindepth 1 -maxdepth 1 -type f | LC_ALL=C sort | while IFS= read -r file; do
      printf 'File "%s"\n' "$file"
    done
  done < <(find "$stage" -type d | LC_ALL=C sort)
} >"$work/install.nsh"
{
  printf '\xef\xbb\xbf'
  find "$stage" -type f | LC_ALL=C sort | while IFS= read -r file; do
    printf 'Delete "$INSTDIR\\%s"\n' "$(winrel "$file")"
  done
  # Deepest folders first; RMDir without /r leaves a folder that still holds anything.
  find "$stage" -mindepth 1 -type d | LC_ALL=C sort -r | while IFS= read -r dir; do
    printf 'RMDir "$INSTDIR\\%s"\n' "$(winrel "$dir")"
  done
} >"$work/uninstall.nsh"

# One licence text for the licence page: UTF-8 with a byte-order mark, CR LF.
{
  printf '\xef\xbb\xbf'
  {
    cat "$PROJECT_ROOT/packaging/copyright"
    for file in "$stage"/licenses/*; do
      printf '\n\n==== %s ====\n\n' "${file##*/}"
      cat "$file"
    done
  } | sed 's/\r$//; s/$/\r/'
} >"$work/licenses.txt"

size_kb=$(du -sk --apparent-size "$stage" | cut -f1)
mkdir -p "$(dirname "$out")"
makensis -V2 -INPUTCHARSET UTF8 \
  -DVERSION="$version" -DOUTFILE="$out" -DICON="$icon" -DLICENSE="$work/licenses.txt" \
  -DINSTALL_LIST="$work/install.nsh" -DUNINSTALL_LIST="$work/uninstall.nsh" -DSIZE_KB="$size_kb" \
  "$PROJECT_ROOT/packaging/windows/sheetwise.nsi"
