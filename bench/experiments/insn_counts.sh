#!/bin/sh
# Guest instructions per byte of the scalar and NEON kernels (the field
# count and ReplaceAll) on 64 KB inputs, beside a blind NEON byte count,
# memchr and memcpy, under qemu-user: qemu runs insn_probe with one
# instruction per translated block and logs every block it executes; the
# job runs twice and three times, and the difference is one warm run. A
# rough comparison of work, not of speed: it weighs every instruction
# alike and sees no caches, pipelines or memory.
# Builds the arm64 preset with the experiments into build/arm64-experiments;
# the report lands in build/arm64-experiments/insn/report.md.
# Usage: sh bench/experiments/insn_counts.sh
set -eu
cd "$(dirname "$0")/../.."

qemu="qemu-aarch64 -L /usr/aarch64-linux-gnu"
build=build/arm64-experiments
out=$build/insn

# One count: JOB CASE FILE SEP_HEX gives a row of counts.tsv.
if [ "${1:-}" = --measure ]; then
  job=$2 name=$3 file=$4 sep=$5
  count() {
    $qemu -singlestep -d exec,nochain -D /dev/fd/3 "$build/bin/insn_probe" \
      "$job" "$file" "$sep" "$1" 3>&1 >/dev/null | grep -c '^Trace'
  }
  # A job that fails gives the answer "failed", which fails the report.
  two=$(count 2) || two=0
  three=$(count 3) || three=0
  answer=$($qemu "$build/bin/insn_probe" "$job" "$file" "$sep" 1) ||
    answer=failed
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$job" "$(wc -c <"$file")" \
    "$two" "$three" "$answer"
  exit 0
fi

jobs=6
echo "== build: arm64 with the experiments ($build)" >&2
cmake --preset arm64 -B "$build" -DVOK_BUILD_BENCH_EXPERIMENTS=ON >/dev/null
cmake --build "$build" -j "$jobs" --target insn_probe >/dev/null

mkdir -p "$out"
corpus=build/bench/corpus/ja-man.sjis
[ -s "$corpus" ] || sh bench/make_corpus.sh "$corpus"
python3 bench/make_inputs.py --corpus "$corpus" --out "$out/inputs" \
  --sizes 64K

echo "== instruction counts under qemu ($jobs at a time)" >&2
# CASE FILE SEPARATOR_HEX under every job; the references where the
# separator is one byte.
list=$out/count-jobs.txt
: >"$list"
awk -F '\t' '{ print $1 "/" $5, $4, $6 }' "$out/inputs/cases.tsv" |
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
python3 bench/experiments/insn_report.py "$out/counts.tsv" "$out/report.md"
