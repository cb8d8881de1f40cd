#!/bin/sh
# The conversion bench: builds the bench preset's conversion_bench (with
# encoding_rs from Debian's crates), makes its three CP932 texts from
# manpages-ja under build/bench/conversion (ASCII lines, dictionary-like
# lines with about 18% of bytes >= 0x80, the manual pages themselves), then
# in one run times the library against encoding_rs, iconv(3) and ICU in
# process, and Python's codec against the library through ctypes.
# Native timings copy with glibc's memcpy made to skip `rep movsb` (see
# the toolchain notes), for memcpy and every route alike.
# Usage: scripts/conversion_bench.sh [ROUNDS] [SIZE_MB]
set -eu
cd "$(dirname "$0")/.."
rounds=${1:-5}
size=${2:-32}
sh scripts/deps.sh build bench
cmake --preset bench >/dev/null
cmake --build build/bench -j6 --target conversion_bench vokstr_shared
dir=build/bench/conversion
[ -s "$dir/manpages.cp932" ] || sh bench/make_corpus.sh "$dir/manpages.cp932"
[ -s "$dir/edict.txt" ] ||
  /usr/bin/python3 bench/make_conv_inputs.py "$dir/manpages.cp932" "$dir" "$size"
export GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=0xffffffffffff
build/bench/bin/conversion_bench "$rounds" "$dir/ascii.txt" "$dir/edict.txt" \
  "$dir/kanji.txt"
/usr/bin/python3 bench/conversion_python.py "$rounds" build/bench/bin/libvokstr.so \
  "$dir/ascii.txt" "$dir/edict.txt" "$dir/kanji.txt"
