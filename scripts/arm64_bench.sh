#!/bin/sh
# The 64-bit ARM build under qemu-user, for answers only: an emulator's
# timings say nothing about an ARM processor, so none are reported.
# dll_timing of the arm64 build runs every 1 MB case of the benchmark
# inputs under qemu, and its answers (counts, result lengths, the blind
# limits' lengths and the short calls) must equal those of the native
# x86-64 build on the same cases. The report lands in
# build/arm64/bench/report.md. Guest instruction counts of the kernels are
# a finished experiment: sh bench/experiments/insn_counts.sh.
# Usage: scripts/arm64_bench.sh
set -eu
cd "$(dirname "$0")/.."

qemu="qemu-aarch64 -L /usr/aarch64-linux-gnu"
out=build/arm64/bench

sh scripts/deps.sh build test bench
jobs=6

echo "== build: arm64, and the native dll_timing (bench preset)" >&2
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$jobs" --target vokstr dll_timing >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target vokstr dll_timing >/dev/null

mkdir -p "$out"
corpus=build/bench/corpus/ja-man.sjis
[ -s "$corpus" ] || sh bench/make_corpus.sh "$corpus"
python3 bench/make_inputs.py --corpus "$corpus" --out "$out/inputs" \
  --sizes 1M
cases=$out/inputs/cases.tsv

echo "== answers: native, then arm64 under qemu" >&2
build/bench/bin/dll_timing --cases="$cases" --sizes=1M --min-time=0.001 \
  >"$out/answers-native.tsv"
$qemu build/arm64/bin/dll_timing --cases="$cases" --sizes=1M \
  --min-time=0.001 >"$out/answers-arm64.tsv"
python3 bench/arm64_report.py --native "$out/answers-native.tsv" \
  --arm64 "$out/answers-arm64.tsv" --out "$out/report.md"
