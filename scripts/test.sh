#!/bin/sh
# The one test command: every suite a change needs, failing when one fails.
# Builds and runs every suite through the workflow presets: native, under
# AddressSanitizer with UndefinedBehaviorSanitizer, the 32-bit Windows
# build under wine, the 64-bit one under wine64, and the 64-bit ARM Linux
# build under qemu-user (its vokhost suite runs natively only: the cross
# libraries carry no character-set converters). The native, win32 and
# win64 builds are the shipped configuration (debug information moved to
# .debug files), so the suites test the files that ship. Then the C library
# under ThreadSanitizer, and the Python module's suite against its wheel in
# a fresh venv (PYTHON: the interpreter, Debian's by default), the .NET
# binding's under mono and the Node.js package's, packed and installed.
set -eu
cd "$(dirname "$0")/.."
sh scripts/deps.sh build test python dotnet node

# The workflows' test steps run this many tests at a time.
CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
export CTEST_PARALLEL_LEVEL
for workflow in native asan win32 win64 arm64; do
  echo "== $workflow"
  cmake --workflow --preset "$workflow"
  # Which search kernels the processor let the kernel tests run.
  grep -h -m 1 '^search kernels exercised' \
    "build/$workflow/Testing/Temporary/LastTest.log" || true
done
echo "== tsan"
sh scripts/tsan.sh
echo "== python"
sh scripts/python_test.sh -q
echo "== dotnet"
sh scripts/dotnet_test.sh
echo "== node"
sh scripts/node_test.sh
# The suites under wine stop their servers as their last test; one left
# by a run cut short is stopped here.
sh scripts/wine_servers.sh --stop
