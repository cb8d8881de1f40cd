#!/bin/sh
# A shared object must hold no function an archive defines: it links none
# of the archive's objects. The symbols are read from FILE's .debug file
# where the build moved them there.
# Usage: tests/check_links_none_of.sh NM FILE ARCHIVE
set -eu
nm=$1
file=$(readlink -f "$2")
archive=$3
symbols=$file
[ -f "$file.debug" ] && symbols=$file.debug
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$nm" --defined-only "$archive" | awk '$2 == "T" { print $3 }' |
  sort -u >"$work/defined"
"$nm" "$symbols" | awk '{ print $NF }' | sort -u >"$work/listed"
[ -s "$work/defined" ] || { echo "no functions in $archive"; exit 1; }
[ -s "$work/listed" ] || { echo "no symbols in $symbols"; exit 1; }
if comm -12 "$work/defined" "$work/listed" | grep .; then
  echo "$symbols holds the functions above, of $archive"
  exit 1
fi
echo "none of the $(wc -l <"$work/defined") functions of $archive"
