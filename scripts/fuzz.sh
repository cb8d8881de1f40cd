#!/bin/sh
# Builds the `fuzz` preset and runs the libFuzzer targets side by side for
# a bounded time, each from its seed corpus (fuzz/corpus/<target>/). The
# fuzzers work on a scratch copy (build/fuzz/run/<target>/corpus), so the
# committed corpus is not flooded; crash, leak and timeout inputs land in
# build/fuzz/run/<target>/artifacts/. Exits non-zero on any finding (an
# artifact, or a sanitizer's or libFuzzer's report of one), and within
# SECONDS (plus about 30 s) of the end of the build. A run that only
# reached its time limit passes: with FUZZ_JOBS above 1, a worker may run
# on past it (libFuzzer gives the later ones up to 300 s), and is then
# interrupted ("run interrupted; exiting"), by libFuzzer or by the hard
# limit, with a status other than 0 that is no finding.
#
# The differential target takes inputs up to 4,096 bytes from the start
# (-len_control=0), so that even a minute tries separators longer than a
# block and long texts; the out-of-memory target, which reruns an input
# once per heap request, stays at 256.
#
# Usage: scripts/fuzz.sh [SECONDS]   (per target, run in parallel; default 60)
# Environment: FUZZ_JOBS    workers per target (default 1)
#              FUZZ_MAX_LEN longest input in bytes of every target
#              FUZZ_KERNELS the differential target once per kernel named
#                           (scalar sse2 avx2 avx512 neon), each run with
#                           VOKSTR_FORCE_KERNEL set to it, in parallel, in
#                           place of one run that compares them all; a
#                           kernel the processor does not run is skipped
set -eu
cd "$(dirname "$0")/.."

seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2 ;;
esac
jobs="${FUZZ_JOBS:-1}"
kernels="${FUZZ_KERNELS:-}"
for kernel in $kernels; do
  case "$kernel" in
    scalar | sse2 | avx2 | avx512 | neon) ;;
    *) echo "fuzz.sh: no kernel is called $kernel" >&2; exit 2 ;;
  esac
done
targets="vok_diff_fuzz vok_oom_fuzz"
# The runs: a target, or target@kernel for one forced kernel.
if [ -n "$kernels" ]; then
  runs=""
  for kernel in $kernels; do runs="$runs vok_diff_fuzz@$kernel"; done
else
  runs=$targets
fi

sh scripts/deps.sh fuzz
if ! command -v cmake >/dev/null 2>&1 || ! command -v ninja >/dev/null 2>&1; then
  sh scripts/deps.sh build
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" \
  --target $targets

run_root=build/fuzz/run
# Runs one target, forced to a kernel after an @; its exit status goes to
# $work/status.
run_target() {
  target=${1%@*}
  kernel=${1#"$target"}
  kernel=${kernel#@}
  work="$run_root/$1"
  case "$target" in
    vok_diff_fuzz) len="${FUZZ_MAX_LEN:-4096} -len_control=0" ;;
    *) len="${FUZZ_MAX_LEN:-256}" ;;
  esac
  if [ "$jobs" -gt 1 ]; then
    # Fork mode: the workers share the corpus; a finding stops the run.
    parallel="-fork=$jobs"
  else
    parallel=""
  fi
  set +e
  started=$(date +%s)
  # libFuzzer stops itself after -max_total_time; the hard limit is for a
  # fuzzer that does not.
  VOKSTR_FORCE_KERNEL=$kernel timeout -k 5 $((seconds + 30)) \
    "build/fuzz/bin/$target" $parallel \
    -max_total_time="$seconds" -max_len=$len -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" >"$work/fuzz.log" 2>&1
  echo $? >"$work/status"
  echo $(($(date +%s) - started)) >"$work/elapsed"
}

# Whether the log of a run reports a finding: a sanitizer's error, a
# crash, leak, timeout or out-of-memory input, or a deadly signal.
reports_finding() {
  grep -qE 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|^SUMMARY: |deadly signal|Test unit written to|^CRASH\[|libFuzzer: (timeout|out-of-memory|fuzz target exited)|runtime error: ' "$1"
}

# Whether a run that ended with a status other than 0 only reached its
# time limit: its workers were interrupted, after SECONDS, and it reports
# no finding.
only_interrupted() {
  grep -qE 'run interrupted; exiting|a child was interrupted; exiting' "$1/fuzz.log" &&
    ! reports_finding "$1/fuzz.log" &&
    [ "$(cat "$1/elapsed" 2>/dev/null || echo 0)" -ge "$seconds" ]
}

pids=""
for run in $runs; do
  target=${run%@*}
  work="$run_root/$run"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  if [ -d "fuzz/corpus/$target" ]; then
    find "fuzz/corpus/$target" -maxdepth 1 -type f -exec cp {} "$work/corpus/" \;
  fi
  echo "== $run: ${seconds}s, $jobs worker(s)"
  run_target "$run" &
  pids="$pids $!"
done
for pid in $pids; do wait "$pid" || true; done

failed=""
for target in $runs; do
  work="$run_root/$target"
  log="$work/fuzz.log"
  status=$(cat "$work/status" 2>/dev/null || echo 1)
  findings=$(find "$work/artifacts" -type f | wc -l)
  # The target stops on its first input then, which libFuzzer reports as a
  # finding.
  if grep -q '^fuzz: this processor does not run' "$log"; then
    echo "== $target: skipped, this processor does not run the kernel"
    continue
  fi
  echo "== $target"
  # The last status line and the final statistics.
  grep -E '^#[0-9]+[[:space:]:]' "$log" | tail -n 1 || true
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' \
    "$log" || true
  if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ] && only_interrupted "$work"; then
    echo "   $target: stopped at the time limit, its workers interrupted (status $status): no finding"
    status=0
  fi
  if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ] || reports_finding "$log"; then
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
