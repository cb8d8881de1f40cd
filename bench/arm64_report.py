#!/usr/bin/env python3
"""Writes the report of scripts/arm64_bench.sh: the arm64 build's answers
under qemu against the native build's. Exits 1 when an answer differs or a
row is missing."""
import argparse
import csv
import sys


def answers(path):
    """(kind, op, input, size, separator) -> answer, for the cases, the
    blind limits and the short calls."""
    with open(path, newline="") as f:
        return {(r["kind"], r["op"], r["input"], r["size"], r["separator"]):
                r["answer"] for r in csv.DictReader(f, delimiter="\t")}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--native", required=True)
    p.add_argument("--arm64", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args()

    native, arm = answers(a.native), answers(a.arm64)
    lines = ["# 64-bit ARM under qemu-user: answers", "",
             "Timings under an emulator say nothing about the speed of an "
             "ARM processor; none are reported here. What was run: the "
             "arm64 build (aarch64-linux-gnu) under qemu-aarch64 on an "
             "x86-64 machine. What was not: any ARM hardware.", ""]
    differ = [k for k in native if arm.get(k) != native[k]]
    extra = [k for k in arm if k not in native]
    if not native:
        lines.append("FAILED: the native build gave no answers.")
    elif differ or extra:
        lines.append(f"FAILED: {len(differ)} of {len(native)} answers differ"
                     f" or are missing, {len(extra)} are extra:")
        lines.append("")
        for k in differ + extra:
            lines.append(f"- {'/'.join(k)}: native {native.get(k, '-')}, "
                         f"arm64 {arm.get(k, '-')}")
    else:
        lines.append(f"All {len(native)} answers of the arm64 build (the "
                     "field count, the last field's length, ReplaceAll's "
                     "length and its blind limit's for every 1 MB case, and "
                     "the short calls) equal the native build's.")
    with open(a.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    return 0 if native and not differ and not extra else 1


if __name__ == "__main__":
    sys.exit(main())
