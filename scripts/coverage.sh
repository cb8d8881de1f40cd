#!/bin/sh
# Builds the `coverage` preset (gcc --coverage, tests on), runs its ctest and
# prints the line and branch coverage of the library's code: plugin/, sjis/
# and ops/. A figure to read, not a gate: the exit status is ctest's.
#
# The figures come from plain gcov. Every object's counts are turned into
# .gcov files in a folder of their own and merged here, so that a header
# compiled into several files, and each template instantiation, count once:
# a line is covered when it ran in any of them, a branch when it was taken
# in any of them. Branches on exception paths (gcov's "throw") are left out.
# The uncovered lines and branches are listed in
# build/coverage/coverage-uncovered.txt.
#
# Usage: scripts/coverage.sh
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)

sh scripts/deps.sh build test

jobs=$(nproc 2>/dev/null || echo 2)
build=build/coverage
cmake --preset coverage >/dev/null
cmake --build --preset coverage -j "$jobs"
# Counts of this run only.
find "$build" -name '*.gcda' -delete
set +e
ctest --preset coverage -j 4 >"$build/ctest.log" 2>&1
ctest_status=$?
set -e
tail -n 3 "$build/ctest.log"

if command -v gcovr >/dev/null 2>&1; then
  echo "(gcovr is installed: for an HTML report run" \
       "gcovr -r . --filter 'plugin/|sjis/|ops/' --html-details -o FILE.html $build)"
else
  echo "(gcovr is not installed; the figures below come from plain gcov)"
fi

work="$build/gcov"
rm -rf "$work"
mkdir -p "$work"
i=0
for gcda in $(find "$build" -name '*.gcda' | sort); do
  i=$((i + 1))
  mkdir -p "$work/$i"
  (cd "$work/$i" &&
   gcov -b -c -p -o "$root/$(dirname "$gcda")" "$root/$gcda" >/dev/null 2>&1) ||
    echo "coverage.sh: gcov failed on $gcda" >&2
done

demangle=cat
command -v c++filt >/dev/null 2>&1 && demangle=c++filt

find "$work" -name '*.gcov' | sort | xargs cat | awk -v root="$root/" \
    -v uncovered="$build/coverage-uncovered.txt" '
function keep(path) {
  return index(path, root) == 1 &&
         substr(path, length(root) + 1) ~ /^(plugin|sjis|ops)\//
}
# A source line: "    count:  line:text".
function source_line(   count, parts) {
  split($0, parts, ":")
  count = parts[1]; gsub(/[ *]/, "", count)
  line = parts[2] + 0
  if (count == "-" || line == 0) return
  key = file SUBSEP line
  if (!(key in lineSeen)) { lineSeen[key] = 1; lineRun[key] = 0 }
  if (count != "#####" && count != "=====" && count + 0 > 0) lineRun[key] = 1
}
/^ +-: +0:Source:/ {
  sub(/^ +-: +0:Source:/, "")
  file = $0; inside = keep(file); sect = ""; pending = 0; line = 0
  next
}
!inside { next }
/^-+$/ { pending = 1; next }
/^[^ ].*:$/ && pending { sect = substr($0, 1, length($0) - 1); pending = 0; next }
/^ *([0-9]+\*?|#####|=====|-): *[0-9]+:/ {
  if (pending) { sect = ""; pending = 0 }
  source_line()
  next
}
/^branch / {
  if ($0 ~ /\(throw\)/) next
  key = file SUBSEP sect SUBSEP line SUBSEP $2
  if (!(key in branchSeen)) { branchSeen[key] = 1; branchTaken[key] = 0 }
  if ($3 == "taken" && $4 + 0 > 0) branchTaken[key] = 1
  next
}
END {
  for (key in lineSeen) {
    split(key, k, SUBSEP)
    f = substr(k[1], length(root) + 1)
    files[f] = 1
    lines[f]++
    if (lineRun[key]) linesRun[f]++
    else missing[f SUBSEP sprintf("%6d", k[2])] = "line not run"
  }
  for (key in branchSeen) {
    split(key, k, SUBSEP)
    f = substr(k[1], length(root) + 1)
    files[f] = 1
    branches[f]++
    if (branchTaken[key]) branchesTaken[f]++
    else {
      what = "branch " k[4] " never taken" (k[2] != "" ? " in " k[2] : "")
      m = f SUBSEP sprintf("%6d", k[3])
      # (Tested first: some awks create missing[m] before the right side.)
      if (m in missing) what = missing[m] "; " what
      missing[m] = what
    }
  }
  n = 0
  for (f in files) names[++n] = f
  for (a = 2; a <= n; a++) {  # insertion sort: awk has no sort
    v = names[a]
    for (b = a - 1; b >= 1 && names[b] > v; b--) names[b + 1] = names[b]
    names[b + 1] = v
  }
  printf "\n%-30s %20s %20s\n", "file", "lines", "branches"
  for (a = 1; a <= n; a++) {
    f = names[a]
    d = f; sub(/\/.*/, "", d)
    dirLines[d] += lines[f]; dirRun[d] += linesRun[f]
    dirBranches[d] += branches[f]; dirTaken[d] += branchesTaken[f]
    printf "%-30s %20s %20s\n", f, ratio(linesRun[f], lines[f]),
           ratio(branchesTaken[f], branches[f])
  }
  printf "\n"
  split("plugin sjis ops", dirs, " ")
  for (a = 1; a <= 3; a++) {
    d = dirs[a]
    totalLines += dirLines[d]; totalRun += dirRun[d]
    totalBranches += dirBranches[d]; totalTaken += dirTaken[d]
    printf "%-30s %20s %20s\n", d "/", ratio(dirRun[d], dirLines[d]),
           ratio(dirTaken[d], dirBranches[d])
  }
  printf "%-30s %20s %20s\n", "total", ratio(totalRun, totalLines),
         ratio(totalTaken, totalBranches)
  printf "" > uncovered
  for (m in missing) {
    split(m, k, SUBSEP)
    printf "%s:%d: %s\n", k[1], k[2] + 0, missing[m] >> uncovered
  }
}
function ratio(part, whole) {
  if (whole + 0 == 0) return "-"
  return sprintf("%5.1f%% (%d/%d)", 100 * part / whole, part, whole)
}
'
sort -t: -k1,1 -k2,2n "$build/coverage-uncovered.txt" | $demangle \
  >"$build/coverage-uncovered.sorted" &&
  mv "$build/coverage-uncovered.sorted" "$build/coverage-uncovered.txt"
count=$(wc -l <"$build/coverage-uncovered.txt")
echo "Uncovered lines and branches ($count source lines): $build/coverage-uncovered.txt"

exit "$ctest_status"
