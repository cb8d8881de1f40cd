#!/bin/sh
# Builds the `coverage` preset (gcc --coverage, tests on), runs its ctest and
# reports the line and branch coverage of the library's code, plugin/, sjis/
# and ops/, through gcovr: a header compiled into several objects and every
# template instantiation count once, and branches on exception paths and
# of the debug checks (which fail only on a broken precondition) are left
# out, and so are the branches that no test build can take (below). On a
# processor without AVX-512 the AVX-512 kernel cannot run: its object's
# counts are left out, and the figures say so. Writes
# build/coverage/html/index.html (the annotated sources),
# build/coverage/coverage.txt and coverage.json, and prints the figures for
# each folder. A figure to read, not a gate: the exit status is ctest's.
#
# Usage: scripts/coverage.sh
# Environment: COVERAGE_JOBS  build and test jobs (default: the processors)
set -eu
cd "$(dirname "$0")/.."

sh scripts/deps.sh build test coverage

jobs=${COVERAGE_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build/coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs"
# Counts of this run only, and notes only of objects the build still has:
# a source that moved or went away leaves its old notes behind.
ninja -C "$build" -t cleandead >/dev/null
find "$build" -name '*.gcda' -delete
find "$build" -name '*.gcno' | while read -r notes; do
  [ -f "${notes%.gcno}.o" ] || rm -f "$notes"
done
set +e
ctest --preset coverage -j "$jobs" >"$build/ctest.log" 2>&1
ctest_status=$?
set -e
tail -n 3 "$build/ctest.log"

# The AVX-512 kernel runs only where the processor has what it needs, as
# the kernel tests report (the library's own test of the processor and
# its register state, not a name in /proc/cpuinfo). Where it does, every
# kernel a name may force runs too.
avx512_note=""
unrunnable='(?!)'
if grep -q '^search kernels exercised: .*avx512' \
  "$build/Testing/Temporary/LastTest.log" 2>/dev/null; then
  unrunnable='return kernel\.supported\(\) \? kernel\.id : -1;$'
else
  find "$build" -name 'scan_avx512.cpp.gc*' -delete
  avx512_note="(without the AVX-512 kernel, which this processor cannot run)"
fi

# Branches that no test build takes, left out:
# - those of the debug checks, which fail only on a broken precondition;
# - the kernel choice's `CpuHasNeon() ? SearchKernelNeon`, whose test is a
#   constant of the build's processor family (false on x86, true on arm64);
# - the C library's refusal of the engine's copy for a new string over
#   2 GiB, which a test could take only by writing a result of over 2 GiB;
# - where every kernel runs, a forced kernel the processor cannot run;
# - capi/heap_array.h's room past the address space and its empty append
#   (`// no caller asks this`): every caller asks room for bytes or items
#   it already holds, and appends one at least.
# The block steps are built out of line in this build, so a branch counts
# once for all the loops it is inlined into elsewhere.
mkdir -p "$build/html"
gcovr --root . --object-directory "$build" \
  --filter 'plugin/' --filter 'sjis/' --filter 'ops/' --filter 'capi/' \
  --exclude-throw-branches \
  --exclude-branches-by-pattern ".*(VOK_DCHECK\\(|\\? SearchKernelNeon\$|// a new string over 2 GiB\$|// no caller asks this\$|$unrunnable).*" \
  --txt "$build/coverage.txt" \
  --json-summary-pretty --json-summary "$build/coverage.json" \
  --html-details "$build/html/index.html" \
  "$build"

python3 - "$build/coverage.json" <<'PY'
import json, sys
files = json.load(open(sys.argv[1]))["files"]
def ratio(part, whole):
    return "-" if whole == 0 else f"{100 * part / whole:5.1f}% ({part}/{whole})"
print(f"{'folder':<10} {'lines':>22} {'branches':>22}")
total = [0, 0, 0, 0]
for folder in ("plugin", "sjis", "ops", "capi"):
    sums = [0, 0, 0, 0]
    for f in files:
        if f["filename"].startswith(folder + "/"):
            for i, key in enumerate(("line_covered", "line_total",
                                     "branch_covered", "branch_total")):
                sums[i] += f[key]
    total = [a + b for a, b in zip(total, sums)]
    print(f"{folder + '/':<10} {ratio(sums[0], sums[1]):>22} {ratio(sums[2], sums[3]):>22}")
print(f"{'total':<10} {ratio(total[0], total[1]):>22} {ratio(total[2], total[3]):>22}")
PY
[ -n "$avx512_note" ] && echo "$avx512_note"
echo "Per file: $build/coverage.txt; annotated sources: $build/html/index.html"

exit "$ctest_status"
