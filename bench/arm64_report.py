#!/usr/bin/env python3
"""Writes the report of scripts/arm64_bench.sh: the arm64 build's answers
under qemu against the native build's, and the instruction counts per byte.
Exits 1 when an answer differs, a row is missing or a count failed."""
import argparse
import csv
import sys

JOB_LABELS = {
    "count-scalar": "count, scalar kernel",
    "count-neon": "count, NEON kernel",
    "replace-scalar": "ReplaceAll, scalar kernel",
    "replace-neon": "ReplaceAll, NEON kernel",
    "blind-count": "blind NEON count of the byte",
    "memchr-count": "memchr count of the byte",
    "memcpy": "memcpy of the text",
}


def answers(path):
    """(kind, op, input, size, separator) -> answer, for cases and short
    calls: the probes measure the platform and answer nothing."""
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    return {(r["kind"], r["op"], r["input"], r["size"], r["separator"]):
            r["answer"] for r in rows if r["kind"] in ("case", "short")}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--native", required=True)
    p.add_argument("--arm64", required=True)
    p.add_argument("--counts", required=True)
    p.add_argument("--out", required=True)
    a = p.parse_args()

    ok = True
    native, arm = answers(a.native), answers(a.arm64)
    lines = ["# 64-bit ARM under qemu-user: answers and instruction counts",
             "",
             "Timings under an emulator say nothing about the speed of an "
             "ARM processor; none are reported here. What was run: the "
             "arm64 build (aarch64-linux-gnu) under qemu-aarch64 on an "
             "x86-64 machine. What was not: any ARM hardware.",
             "", "## Answers", ""]
    differ = [k for k in native if arm.get(k) != native[k]]
    extra = [k for k in arm if k not in native]
    if not native:
        ok = False
        lines.append("FAILED: the native build gave no answers.")
    elif differ or extra:
        ok = False
        lines.append(f"FAILED: {len(differ)} of {len(native)} answers differ"
                     f" or are missing, {len(extra)} are extra:")
        lines.append("")
        for k in differ + extra:
            lines.append(f"- {'/'.join(k)}: native {native.get(k, '-')}, "
                         f"arm64 {arm.get(k, '-')}")
    else:
        lines.append(f"All {len(native)} answers of the arm64 build (the "
                     "field count, the last field's length and ReplaceAll's "
                     "length for every 1 MB case, and the short calls) equal "
                     "the native build's.")

    lines += ["", "## Guest instructions per byte (rough)", "",
              "Counted by qemu with one instruction per translated block, "
              "every executed block logged; one warm run (three runs less "
              "two) divided by the text's bytes. A comparison of work done, "
              "not of speed: every instruction weighs the same, and caches, "
              "pipelines and memory are not seen. The blind count and memchr "
              "count the separator's byte with no regard to double-byte "
              "characters: the least that a count does.", "",
              "| case (64 KB) | job | instructions/byte | answer |",
              "| --- | --- | ---: | ---: |"]
    per_byte = {}
    with open(a.counts, newline="") as f:
        rows = sorted(csv.reader(f, delimiter="\t"))
    for name, job, size, two, three, answer in rows:
        if not answer.lstrip("-").isdigit():
            ok = False
            lines.append(f"| {name} | {JOB_LABELS.get(job, job)} | FAILED | |")
            continue
        ipb = (int(three) - int(two)) / int(size)
        per_byte[(name, job)] = (ipb, answer)
        lines.append(f"| {name} | {JOB_LABELS.get(job, job)} | {ipb:.2f} | "
                     f"{answer} |")

    lines += ["", "Scalar over NEON, instructions per byte:", "",
              "| case | count | ReplaceAll |", "| --- | ---: | ---: |"]
    for name in sorted({n for n, _ in per_byte}):
        ratios = []
        for op in ("count", "replace"):
            s = per_byte.get((name, op + "-scalar"))
            n = per_byte.get((name, op + "-neon"))
            if s is None or n is None or s[1] != n[1]:
                ok = False
                ratios.append("FAILED (missing, or the answers differ)")
            else:
                ratios.append(f"{s[0] / n[0]:.1f}x")
        lines.append(f"| {name} | {ratios[0]} | {ratios[1]} |")

    with open(a.out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
