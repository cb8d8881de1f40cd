#!/bin/sh
# Times the Python module against the decode routes, bytes and pandas on a
# 100 MB CP932 CSV, with the wheel installed into a fresh venv.
# Usage: scripts/python_bench.sh [bench/python_api.py arguments...]
# Writes build/python-bench/ (the CSV is cached there, figures in
# results.json). Needs: scripts/deps.sh python.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/python-bench"
sh "$root/scripts/python_venv.sh" "$out"
# glibc's rep movsb copy runs about 20 times slower at some offsets: the
# project's native timings run without it, and the report says so.
cd "$out"
GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.cpu.x86_rep_movsb_threshold=0xffffffffffff} \
  "$out/venv/bin/python" -P "$root/bench/python_api.py" \
  --dir "$out" --json "$out/results.json" "$@"
