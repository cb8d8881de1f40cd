#!/bin/sh
# Times the Python module against the decode routes, bytes and pandas on a
# 100 MB CP932 CSV, and its conversion against the codecs on the
# conversion bench's texts, with the wheel installed into a fresh venv.
# Usage: scripts/python_bench.sh [bench/python_api.py arguments...]
# Writes build/python-bench/ (the CSV is cached there, figures in
# results.json, conversion.json). Needs: scripts/deps.sh python, and
# manpages-ja for the conversion's texts.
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

# The conversion against the codec routes, on the conversion bench's texts
# (made from manpages-ja once, kept beside the CSV).
texts="$out/conversion"
if [ ! -s "$texts/edict.txt" ]; then
  [ -s "$out/ja-man.sjis" ] || sh "$root/bench/make_corpus.sh" "$out/ja-man.sjis"
  "$out/venv/bin/python" -P "$root/bench/make_conv_inputs.py" \
    "$out/ja-man.sjis" "$texts" 60
fi
GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.cpu.x86_rep_movsb_threshold=0xffffffffffff} \
  "$out/venv/bin/python" -P "$root/bench/python_conversion.py" \
  --dir "$texts" --json "$out/conversion.json"
