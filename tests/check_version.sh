#!/bin/sh
# Reads the version resource back from a built Windows file and checks it
# against the build's version, the architecture in the description and the
# name the file ships under.
# Usage: check_version.sh FILE WINDRES VERSION ARCH_TEXT SHIPPED_NAME
set -eu
file="$1"
windres="$2"
version="$3"
arch="$4"
name="$5"
rc=$("$windres" -i "$file" -O rc) || { echo "no resources in $file"; exit 1; }
value() {
  printf '%s\n' "$rc" | sed -n "s/^ *VALUE \"$1\", \"\(.*\)\"\$/\1/p"
}
numbers=$(echo "$version" | tr '.' ' ' | awk '{printf "%d, %d, %d, 0", $1, $2, $3}')
fail=0
expect() {
  if [ "$2" != "$3" ]; then echo "$1: '$2', expected '$3'"; fail=1; fi
}
expect FILEVERSION "$(printf '%s\n' "$rc" | sed -n 's/^ *FILEVERSION //p')" "$numbers"
expect PRODUCTVERSION "$(printf '%s\n' "$rc" | sed -n 's/^ *PRODUCTVERSION //p')" "$numbers"
expect FileVersion "$(value FileVersion)" "$version"
expect ProductVersion "$(value ProductVersion)" "$version"
expect OriginalFilename "$(value OriginalFilename)" "$name"
description=$(value FileDescription)
case "$description" in
  *"($arch)") ;;
  *) echo "FileDescription '$description' does not end in ($arch)"; fail=1 ;;
esac
[ "$fail" -eq 0 ] && echo "$name $version: $description"
exit "$fail"
