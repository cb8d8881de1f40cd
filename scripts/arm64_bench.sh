#!/bin/sh
# The 64-bit ARM build under qemu-user, for answers and instruction counts
# only: an emulator's timings say nothing about an ARM processor, so none
# are reported.
#  1. dll_timing of the arm64 build runs every 1 MB case of the benchmark
#     inputs under qemu, and its answers (counts and result lengths) must
#     equal those of the native x86-64 build on the same cases.
#  2. insn_probe counts the guest instructions per byte of the scalar and
#     NEON kernels (the field count and ReplaceAll) on 64 KB inputs, beside
#     a blind NEON byte count, memchr and memcpy: qemu runs it with one
#     instruction per translated block and logs every block it executes;
#     the job runs twice and three times, and the difference is one warm
#     run. A rough comparison of work, not of speed: it weighs every
#     instruction alike and sees no caches, pipelines or memory.
# The report lands in build/arm64/bench/report.md.
# Usage: scripts/arm64_bench.sh
set -eu
cd "$(dirname "$0")/.."

qemu="qemu-aarch64 -L /usr/aarch64-linux-gnu"
out=build/arm64/bench

# One count: JOB CASE FILE SEP_HEX gives a row of counts.tsv.
if [ "${1:-}" = --measure ]; then
  job=$2 name=$3 file=$4 sep=$5
  count() {
    $qemu -singlestep -d exec,nochain -D /dev/fd/3 build/arm64/bin/insn_probe \
      "$job" "$file" "$sep" "$1" 3>&1 >/dev/null | grep -c '^Trace'
  }
  # A job that fails gives the answer "failed", which fails the report.
  two=$(count 2) || two=0
  three=$(count 3) || three=0
  answer=$($qemu build/arm64/bin/insn_probe "$job" "$file" "$sep" 1) ||
    answer=failed
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$job" "$(wc -c <"$file")" \
    "$two" "$three" "$answer"
  exit 0
fi

sh scripts/deps.sh build test bench
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8

echo "== build: arm64, and the native dll_timing (bench preset)" >&2
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$jobs" --target vokstr dll_timing insn_probe \
  >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target vokstr dll_timing >/dev/null

mkdir -p "$out"
corpus=build/bench/corpus/ja-man.sjis
if [ ! -s "$corpus" ]; then
  corpus=$out/ja-man.sjis
  [ -s "$corpus" ] || sh bench/make_corpus.sh "$corpus"
fi
python3 bench/make_inputs.py --corpus "$corpus" --out "$out/inputs" \
  --sizes 64K,1M
cases=$out/inputs/cases.tsv

echo "== answers: native, then arm64 under qemu" >&2
build/bench/bin/dll_timing --cases="$cases" --sizes=1M --min-time=0.001 \
  >"$out/answers-native.tsv"
$qemu build/arm64/bin/dll_timing --cases="$cases" --sizes=1M \
  --min-time=0.001 >"$out/answers-arm64.tsv"

echo "== instruction counts under qemu ($jobs at a time)" >&2
# CASE FILE SEPARATOR_HEX, each under every job; the references where the
# separator is one byte.
list=$out/count-jobs.txt
: >"$list"
awk -F '\t' '$2 == "64K" { print $1 "/" $5, $4, $6 }' "$cases" |
  while read -r name file sep; do
    case "$name" in
      ja-man/comma | ja-man/backslash | ja-man/touten | csv/comma | \
        trail/backslash | kanji5c/backslash | lead64/backslash | mixed/ab | \
        every/comma) ;;
      *) continue ;;
    esac
    jobs_here="count-scalar count-neon replace-scalar replace-neon"
    [ ${#sep} -eq 2 ] && jobs_here="$jobs_here blind-count memchr-count"
    [ "$name" = ja-man/comma ] && jobs_here="$jobs_here memcpy"
    for job in $jobs_here; do
      echo "$job $name $file $sep" >>"$list"
    done
  done
xargs -P "$jobs" -L 1 sh "$0" --measure <"$list" >"$out/counts.tsv"

python3 bench/arm64_report.py --native "$out/answers-native.tsv" \
  --arm64 "$out/answers-arm64.tsv" --counts "$out/counts.tsv" \
  --out "$out/report.md"
