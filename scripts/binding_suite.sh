# Sourced by the bindings' test scripts (scripts/dotnet_test.sh,
# scripts/node_test.sh) with SUITE set to the deps.sh group: installs
# that group, builds the native build's C library (shared and static) and
# the C library's answers to the bindings' table of cases, goes to the top
# of the source tree and sets root, work (a scratch folder, removed at
# exit), answers (that program), cases (the table) and version (the
# project's).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/vokstr-$SUITE.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$root"
sh scripts/deps.sh "$SUITE"
cmake --preset native >/dev/null
cmake --build --preset native --target vokstr_shared vokstr_static binding_answers >/dev/null
answers=$root/build/native/bin/binding_answers
cases=$root/tests/bindings/cases.txt
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build/native/CMakeCache.txt)
