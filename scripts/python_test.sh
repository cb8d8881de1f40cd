#!/bin/sh
# Builds the Python wheel, installs it into a fresh venv and runs the
# Python tests against the installed module, not the source tree.
# Usage: scripts/python_test.sh [pytest arguments...]
# Needs: scripts/deps.sh python.   PYTHON: the interpreter (Debian's).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
python=${PYTHON:-/usr/bin/python3}
work=$(mktemp -d "${TMPDIR:-/tmp}/vokstr-python.XXXXXX")
trap 'rm -rf "$work"' EXIT

if ! "$python" -m build --wheel --no-isolation --outdir "$work/dist" \
    "$root/python" >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  echo "python_test.sh: the wheel did not build" >&2
  exit 1
fi
wheel=$(ls "$work"/dist/vokstr-*-cp311-abi3-*.whl)
echo "wheel: $(basename "$wheel")"

# The wheel carries one stripped module.
unzip -p "$wheel" vokstr/_vokstr.abi3.so >"$work/module.so"
if readelf -S "$work/module.so" | grep -q '\.symtab'; then
  echo "python_test.sh: the module in the wheel is not stripped" >&2
  exit 1
fi

# Debian's pytest, hypothesis and dask stay visible; vokstr must come from
# the wheel.
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --no-index --no-deps --quiet "$wheel"
cd "$work"
"$work/venv/bin/python" -P -c '
import sys, vokstr
assert vokstr.__file__.startswith(sys.prefix + "/"), vokstr.__file__
print("vokstr", vokstr.__version__, "from", vokstr.__file__)'
"$work/venv/bin/python" -P -m pytest -p no:cacheprovider \
  "$root/python/tests" "$@"
