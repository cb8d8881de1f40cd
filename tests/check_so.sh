#!/bin/sh
# The shared object must export REALPluginMain and nothing else.
set -eu
exports=$(nm -D --defined-only "$1" | awk '{print $3}' | grep -v '^$' | sort -u)
if [ "$exports" != "REALPluginMain" ]; then
  echo "unexpected exports: $exports"; exit 1
fi
echo "exports: $exports"
