#!/bin/sh
# Builds the Python wheel and installs it into a fresh venv: DIR/dist holds
# the wheel, DIR/venv the environment (Debian's site packages visible, so
# pytest, hypothesis, dask and pandas come from the system; vokstr from the
# wheel alone). Checks that the wheel is abi3, stripped, and what the venv
# imports.
# Usage: scripts/python_venv.sh DIR      PYTHON: the interpreter (Debian's)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
python=${PYTHON:-/usr/bin/python3}
dir=$1
mkdir -p "$dir"

if ! "$python" -m build --wheel --no-isolation --outdir "$dir/dist" \
    "$root/python" >"$dir/build.log" 2>&1; then
  tail -n 40 "$dir/build.log" >&2
  echo "python_venv.sh: the wheel did not build (log: $dir/build.log)" >&2
  exit 1
fi
wheel=$(ls "$dir"/dist/vokstr-*-cp311-abi3-*.whl)
echo "wheel: $(basename "$wheel")"

unzip -p "$wheel" vokstr/_vokstr.abi3.so >"$dir/module.so"
if readelf -S "$dir/module.so" | grep -q '\.symtab'; then
  echo "python_venv.sh: the module in the wheel is not stripped" >&2
  exit 1
fi

rm -rf "$dir/venv"
"$python" -m venv --system-site-packages "$dir/venv"
"$dir/venv/bin/python" -m pip install --no-index --no-deps --quiet "$wheel"
(cd "$dir" && "$dir/venv/bin/python" -P -c '
import sys, vokstr
assert vokstr.__file__.startswith(sys.prefix + "/"), vokstr.__file__
print("vokstr", vokstr.__version__, "from", vokstr.__file__)')
