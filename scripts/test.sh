#!/bin/sh
# Builds and runs every suite: native, under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the 32-bit Windows build under wine.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh build test

jobs=$(nproc 2>/dev/null || echo 2)
for preset in native asan win32; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
