#!/bin/sh
# Builds the real-text corpus: every Japanese manual page of Debian's
# manpages-ja, in a fixed order, converted from UTF-8 to CP932 with iconv.
# Characters that CP932 cannot hold are dropped (iconv -c).
# Usage: bench/make_corpus.sh OUT_FILE
set -eu
out="$1"
pages=$(dpkg -L manpages-ja | grep '/man/ja/.*\.gz$' | LC_ALL=C sort)
[ -n "$pages" ] || { echo "make_corpus.sh: manpages-ja ships no pages" >&2; exit 1; }
first=$(echo "$pages" | head -n 1)
if [ ! -f "$first" ]; then
  echo "make_corpus.sh: manpages-ja is installed but its pages are not on" \
    "disk (is /usr/share/man excluded in /etc/dpkg/dpkg.cfg.d?)" >&2
  exit 1
fi
mkdir -p "$(dirname "$out")"
tmp="$out.tmp"
for page in $pages; do zcat "$page"; done | iconv -c -f UTF-8 -t CP932 >"$tmp" || true
[ -s "$tmp" ] || { echo "make_corpus.sh: conversion produced nothing" >&2; exit 1; }
mv "$tmp" "$out"
