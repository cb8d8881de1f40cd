#!/bin/sh
# Runs the benchmark suite: installs its Debian packages, builds the bench
# preset, builds the inputs (real Japanese text from manpages-ja in CP932,
# and synthetic worst cases) under build/bench/corpus, times the library
# through the plug-in boundary against its peers and the copy limit, then
# times the shipped DLL under wine (32-bit, and 64-bit when built) beside
# the native plug-in, and prints the report.
# Figures land in build/bench/results: report.md, results.csv/json,
# dll-*.tsv, chart.png, line_tool.md and capi_jobs.txt (the C library's
# jobs, docs/c-library-speed.md).
# Usage: scripts/bench.sh [--quick] [--dll] [--against=TREE]
#   --quick  1 MB inputs only, shorter timings (a few minutes)
#   --dll    only the DLL-under-wine section (with --quick: 1 MB only)
#   --against=TREE  time the plug-ins built in another tree (its
#            build/bench/bin/vokstr.so, or build/native/bin/vokstr.so, and
#            build/win32|win64/bin/vokstr.dll) beside these, case by case
#            in the same process
set -eu
cd "$(dirname "$0")/.."

quick=no
dll_only=no
against=
for arg in "$@"; do
  case "$arg" in
    --quick) quick=yes ;;
    --dll) dll_only=yes ;;
    --against=?*) against=${arg#--against=} ;;
    -h | --help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown argument '$arg'" >&2; exit 2 ;;
  esac
done

if [ "$quick" = yes ]; then
  sizes=1M
  capi_mb="1"
  big_sizes=1M
  min_time=0.02
  dll_min_time=0.05
  line_tool_args="--runs 1"
else
  sizes=64K,1M,32M
  capi_mb="32 200"
  big_sizes=1M,32M
  min_time=0.05
  dll_min_time=0.1
  line_tool_args="--runs 3"
fi
# ICU and Python run up to 16 MB; the library and the blind peers on all.
slow_max=$((17 * 1024 * 1024))

# glibc's rep movsb copy is about 20 times slower when the destination lies
# 16 bytes past the source modulo 4096; native runs copy without it. The
# DLL copies with msvcrt and runs as it is.
tunables=glibc.cpu.x86_rep_movsb_threshold=0xffffffffffff

sh scripts/deps.sh build bench

jobs=6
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

status=0
if [ "$dll_only" = no ]; then
  rm -f "$results"/vok_bench.json "$results"/python.json "$results"/answers.csv
  echo "== C++ suite (log: $results/vok_bench.log)" >&2
  GLIBC_TUNABLES=$tunables build/bench/bin/vok_bench \
    --cases="$corpus/cases.tsv" --answers="$results/answers.csv" \
    --slow-max-bytes="$slow_max" \
    --kernel-sizes="$big_sizes" --benchmark_min_time="$min_time" \
    --benchmark_out="$results/vok_bench.json" --benchmark_out_format=json \
    >"$results/vok_bench.log" 2>&1 || status=$?
  if [ ! -s "$results/vok_bench.json" ]; then
    tail -20 "$results/vok_bench.log" >&2
    exit 1
  fi
  grep DISAGREE "$results/vok_bench.log" >&2 || true

  echo "== Python peers" >&2
  GLIBC_TUNABLES=$tunables python3 bench/peer_python.py \
    --cases "$corpus/cases.tsv" --out "$results/python.json" \
    --max-bytes "$slow_max" --min-time "$min_time"
fi

# The other tree's native build is RelWithDebInfo (-O2), this one's bench
# build Release (-O3): a comparison with it is not like for like, so say
# so where the figures land as well as on the terminal.
unlike_build() {
  case "$1" in
    */build/native/*)
      msg="--against: $against has no bench build; comparing with its native (-O2) build, not like for like"
      echo "   $msg" >&2
      echo "${3-}$msg" >>"$2"
      ;;
  esac
}

# The C library's jobs that hand out or rewrite occurrences (search from
# an offset, batches, find_all, replace, the count on a malloc'd text),
# beside memcpy, with the other tree's libvokstr.so in the same process.
if [ "$dll_only" = no ]; then
  echo "== C library jobs (capi_jobs.txt)" >&2
  other_lib=
  for path in build/bench/bin/libvokstr.so build/native/bin/libvokstr.so; do
    if [ -n "$against" ] && [ -f "$against/$path" ]; then
      other_lib="$against/$path"
      break
    fi
  done
  : >"$results/capi_jobs.txt"
  unlike_build "$other_lib" "$results/capi_jobs.txt" "# "
  for mb in $capi_mb; do
    for job in walk run8 hits replace align; do
      # shellcheck disable=SC2086
      GLIBC_TUNABLES=$tunables build/bench/bin/capi_jobs "$job" "$mb" \
        --corpus "$corpus/ja-man.sjis" --rounds 3 --budget 20 \
        $other_lib build/bench/bin/libvokstr.so \
        >>"$results/capi_jobs.txt" 2>/dev/null || status=1
    done
  done
fi

# The plug-in in a process of its own: natively, then each Windows build
# under wine. A build that cannot be made here is skipped with a note.
rm -f "$results"/dll-*.tsv "$results/dll-notes.txt"
timing_args="--cases=$corpus/cases.tsv --sizes=$big_sizes --min-time=$dll_min_time"
echo "== DLL timing: native" >&2
# The other tree's plug-in for `build`, or nothing when it has none.
other_plugin() {
  [ -n "$against" ] || return 0
  for path in "$@"; do
    if [ -f "$against/$path" ]; then
      # wine reads an absolute path through its drive Z:
      case "$path:$against" in
        *.dll:/*) echo "--against=Z:$against/$path" ;;
        *) echo "--against=$against/$path" ;;
      esac
      unlike_build "$against/$path" "$results/dll-notes.txt"
      return 0
    fi
  done
  echo "   --against: $against has none of $*" >&2
}
# shellcheck disable=SC2086
GLIBC_TUNABLES=$tunables build/bench/bin/dll_timing $timing_args \
  $(other_plugin build/bench/bin/vokstr.so build/native/bin/vokstr.so) \
  >"$results/dll-native.tsv"
note() { echo "$1" >>"$results/dll-notes.txt"; echo "   $1" >&2; }
for build in win32 win64; do
  echo "== DLL timing: $build under wine" >&2
  if ! cmake --list-presets 2>/dev/null | grep -q "\"$build\""; then
    note "$build: skipped, this tree has no $build preset"
    continue
  fi
  # Debian keeps the wine64 loader out of PATH; the build finds it.
  if [ "$build" = win64 ]; then
    [ -x /usr/lib/wine/wine64 ] || command -v wine64 >/dev/null 2>&1
  else
    command -v wine >/dev/null 2>&1
  fi || {
    note "$build: skipped, its wine loader is not installed"
    continue
  }
  if ! { cmake --preset "$build" >/dev/null &&
    cmake --build --preset "$build" -j "$jobs" --target dll_timing vokstr \
      >/dev/null; }; then
    note "$build: skipped, the build failed"
    continue
  fi
  if [ ! -x "build/$build/wine-run.sh" ]; then
    note "$build: skipped, build/$build/wine-run.sh is missing"
    continue
  fi
  # shellcheck disable=SC2086
  env -u GLIBC_TUNABLES "build/$build/wine-run.sh" \
    "build/$build/bin/dll_timing.exe" $timing_args \
    $(other_plugin "build/$build/bin/vokstr.dll") \
    >"$results/dll-$build.tsv" || {
    note "$build: dll_timing failed"
    rm -f "$results/dll-$build.tsv"
  }
done

# The DLL timings started their builds' wine servers.
sh scripts/wine_servers.sh --stop

python3 bench/report.py --results "$results" --cases "$corpus/cases.tsv" \
  --tunables "$tunables" || status=1
if [ "$dll_only" = no ]; then
  gnuplot -e "dir='$results'" bench/chart.gp
  python3 bench/line_tool_compare.py --vokhost build/bench/bin/vokhost \
    --out "$results/line_tool.md" $line_tool_args || status=1
  echo "Chart: $results/chart.png; figures: $results/results.csv," \
    "$results/results.json" >&2
fi
exit "$status"
