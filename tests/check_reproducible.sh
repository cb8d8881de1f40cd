#!/bin/sh
# Builds the release archives of the last commit again, in a fresh clone at
# another path and at a later time, and compares them byte for byte with
# build/dist/: the DLLs, the vokhost programs, the debug files and the C
# library inside them are the same wherever and whenever they are built.
# On a difference, names the archive members (or their times and modes)
# that differ.
# Usage: tests/check_reproducible.sh   (from the top of the source tree,
# after scripts/package.sh, with the tree as the last commit has it)
set -eu
if ! git diff --quiet HEAD --; then
  echo "reproducible: the tree differs from the last commit, which is what a clone builds: commit first" >&2
  exit 2
fi
[ -f build/dist/SHA256SUMS ] || { echo "reproducible: no build/dist/: run scripts/package.sh first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone="$work/another/folder/vokstr-again"
git clone -q --no-hardlinks "$(pwd)" "$clone"
if ! (cd "$clone" && sh scripts/package.sh --archives) >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "reproducible: the second build failed" >&2
  exit 1
fi

# Unpacks archive $1 into folder $2.
unpack() {
  mkdir -p "$2"
  case $1 in
    *.zip) unzip -q "$1" -d "$2" ;;
    *.tar.gz) tar -C "$2" -xzf "$1" ;;
  esac
}
# The listing of archive $1 with each entry's mode, owner and time.
entries() {
  case $1 in
    *.zip) TZ=UTC zipinfo "$1" ;;
    *.tar.gz) TZ=UTC tar -tvzf "$1" ;;
  esac
}
fail=0
first=$(cd build/dist && ls | tr '\n' ' ')
again=$(cd "$clone/build/dist" && ls | tr '\n' ' ')
[ "$first" = "$again" ] || { echo "reproducible: build/dist holds $first, the clone's $again"; fail=1; }
for file in $first; do
  cmp -s "build/dist/$file" "$clone/build/dist/$file" && continue
  fail=1
  echo "reproducible: $file differs"
  case $file in *.zip | *.tar.gz) ;; *) continue ;; esac
  unpack "build/dist/$file" "$work/first/$file"
  unpack "$clone/build/dist/$file" "$work/again/$file"
  if diff -rq "$work/first/$file" "$work/again/$file"; then
    echo "  the same files; their entries differ:"
    entries "build/dist/$file" >"$work/first.list"
    entries "$clone/build/dist/$file" >"$work/again.list"
    diff "$work/first.list" "$work/again.list" | head -n 20 || true
  fi
done
[ "$fail" -eq 0 ] && echo "reproducible: a second clone at another path built the same bytes: $first"
exit "$fail"
