#!/bin/sh
# A shared object must export exactly the names given after it.
# Usage: tests/check_so.sh FILE NAME...
set -eu
file=$1
shift
exports=$(nm -D --defined-only "$file" | awk '{print $3}' | grep -v '^$' | sort -u)
expected=$(printf '%s\n' "$@" | sort -u)
if [ "$exports" != "$expected" ]; then
  echo "unexpected exports of $file: $exports"; exit 1
fi
echo "exports: $exports"
