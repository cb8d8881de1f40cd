#!/bin/sh
# Builds the `fuzz` preset and runs the libFuzzer targets side by side for
# a bounded time, each from its seed corpus (fuzz/corpus/<target>/). The
# fuzzers work on a scratch copy (build/fuzz/run/<target>/corpus), so the
# committed corpus is not flooded; crash, leak and timeout inputs land in
# build/fuzz/run/<target>/artifacts/. Exits non-zero on any finding, and
# within SECONDS (plus about 30 s) of the end of the build.
#
# Usage: scripts/fuzz.sh [SECONDS]   (per target, run in parallel; default 60)
# Environment: FUZZ_JOBS    workers per target (default 1)
#              FUZZ_MAX_LEN longest input in bytes (default 256)
set -eu
cd "$(dirname "$0")/.."

seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;;
esac
jobs="${FUZZ_JOBS:-1}"
max_len="${FUZZ_MAX_LEN:-256}"
targets="vok_diff_fuzz vok_oom_fuzz"

sh scripts/deps.sh fuzz
if ! command -v cmake >/dev/null 2>&1 || ! command -v ninja >/dev/null 2>&1; then
  sh scripts/deps.sh build
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" \
  --target $targets

run_root=build/fuzz/run
# Runs one target; its exit status goes to $work/status.
run_target() {
  target=$1
  work="$run_root/$target"
  if [ "$jobs" -gt 1 ]; then
    # Fork mode: the workers share the corpus; a finding stops the run.
    parallel="-fork=$jobs"
  else
    parallel=""
  fi
  set +e
  # libFuzzer stops itself after -max_total_time; the hard limit is for a
  # fuzzer that does not.
  timeout -k 5 $((seconds + 30)) "build/fuzz/bin/$target" $parallel \
    -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" >"$work/fuzz.log" 2>&1
  echo $? >"$work/status"
}

pids=""
for target in $targets; do
  work="$run_root/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "fuzz/corpus/$target" ]; then
    find "fuzz/corpus/$target" -maxdepth 1 -type f -exec cp {} "$work/corpus/" \;
  fi
  echo "== $target: ${seconds}s, $jobs worker(s), inputs up to $max_len bytes"
  run_target "$target" &
  pids="$pids $!"
done
for pid in $pids; do wait "$pid" || true; done

failed=""
for target in $targets; do
  work="$run_root/$target"
  log="$work/fuzz.log"
  status=$(cat "$work/status" 2>/dev/null || echo 1)
  findings=$(find "$work/artifacts" -type f | wc -l)
  echo "== $target"
  # The last status line and the final statistics.
  grep -E '^#[0-9]+[[:space:]:]' "$log" | tail -n 1 || true
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' \
    "$log" || true
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
    [ "$status" -eq 124 ] && echo "!! $target did not stop in time" >&2
    echo "!! $target: exit status $status, $findings finding(s) in $work/artifacts" >&2
    grep -E -A 12 '^\*\*\* |ERROR: |SUMMARY: ' "$log" | head -n 60 >&2 || true
    echo "   full log: $log" >&2
    failed="$failed $target"
  fi
done

if [ -n "$failed" ]; then
  echo "fuzz.sh: findings in:$failed" >&2
  exit 1
fi
echo "fuzz.sh: no findings"
