#!/bin/sh
# Builds and runs every suite: native, under AddressSanitizer with
# UndefinedBehaviorSanitizer, the 32-bit Windows build under wine and the
# 64-bit one under wine64.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh build test

jobs=$(nproc 2>/dev/null || echo 2)
for preset in native asan win32 win64; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
  # Which search kernels the processor let the kernel tests run.
  grep -h -m 1 '^search kernels exercised' \
    "build/$preset/Testing/Temporary/LastTest.log" || true
done
