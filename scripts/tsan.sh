#!/bin/sh
# Builds the C library under ThreadSanitizer (build/tsan) and runs a C
# program that calls it from 8 threads starting together, before any other
# call, so that the first choice of the search kernel races too. Any report
# fails the run.
# Usage: scripts/tsan.sh
set -eu
cd "$(dirname "$0")/.."
build=build/tsan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOK_BUILD_TESTS=OFF -DCMAKE_C_FLAGS=-fsanitize=thread \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" --target vokstr_static >/dev/null
cc -std=c99 -Wall -Wextra -pedantic -Werror -g -fsanitize=thread -Iinclude \
  -o "$build/c_api_threads" tests/external/c_api_example.c \
  "$build/libvokstr.a" -pthread
for kernel in scalar sse2 avx2 avx512 neon ""; do
  VOKSTR_FORCE_KERNEL=$kernel TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
    "$build/c_api_threads"
done
echo "ThreadSanitizer: no report"
