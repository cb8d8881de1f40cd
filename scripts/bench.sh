#!/bin/sh
# Runs the benchmark suite: installs its Debian packages, builds the bench
# preset, builds the inputs (real Japanese text from manpages-ja in CP932,
# and synthetic worst cases) under build/bench/corpus, times the library
# through the plug-in boundary against its peers, and prints the tables.
# Figures land in build/bench/results: results.csv/json, growth.csv,
# report.md and chart.png.
# Usage: scripts/bench.sh [--quick]
#   --quick  64 KB and 1 MB inputs only, shorter timings (about a minute)
set -eu
cd "$(dirname "$0")/.."

quick=no
for arg in "$@"; do
  case "$arg" in
    --quick) quick=yes ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown argument '$arg'" >&2; exit 2 ;;
  esac
done

if [ "$quick" = yes ]; then
  sizes=64K,1M
  min_time=0.02
  growth_mb=1,4
else
  sizes=64K,1M,16M,64M
  min_time=0.05
  growth_mb=1,4,16,64
fi
# ICU and Python run up to 16 MB; the library and the blind peers to 64 MB.
slow_max=$((17 * 1024 * 1024))

sh scripts/deps.sh build bench

jobs=$(nproc 2>/dev/null || echo 2)
echo "== build (bench preset)" >&2
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" >/dev/null

corpus=build/bench/corpus
results=build/bench/results
mkdir -p "$corpus" "$results"
if [ ! -s "$corpus/ja-man.sjis" ]; then
  echo "== corpus: manpages-ja to CP932" >&2
  sh bench/make_corpus.sh "$corpus/ja-man.sjis"
fi
echo "== inputs: $sizes" >&2
python3 bench/make_inputs.py --corpus "$corpus/ja-man.sjis" --out "$corpus" \
  --sizes "$sizes"

rm -f "$results"/vok_bench.json "$results"/python.json "$results"/answers.csv
echo "== C++ suite (log: $results/vok_bench.log)" >&2
status=0
build/bench/bin/vok_bench --cases="$corpus/cases.tsv" \
  --answers="$results/answers.csv" --slow-max-bytes="$slow_max" \
  --growth-mb="$growth_mb" --benchmark_min_time="$min_time" \
  --benchmark_out="$results/vok_bench.json" --benchmark_out_format=json \
  >"$results/vok_bench.log" 2>&1 || status=$?
if [ ! -s "$results/vok_bench.json" ]; then
  tail -20 "$results/vok_bench.log" >&2
  exit 1
fi
grep DISAGREE "$results/vok_bench.log" >&2 || true

echo "== Python peers" >&2
python3 bench/peer_python.py --cases "$corpus/cases.tsv" \
  --out "$results/python.json" --max-bytes "$slow_max" --min-time "$min_time"

python3 bench/report.py --results "$results" --cases "$corpus/cases.tsv" ||
  status=1
gnuplot -e "dir='$results'" bench/chart.gp
python3 bench/line_tool_compare.py --out "$results/line_tool.md" || status=1
echo "Chart: $results/chart.png; figures: $results/results.csv," \
  "$results/results.json, $results/growth.csv" >&2
exit "$status"
