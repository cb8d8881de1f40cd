#!/usr/bin/env python3
"""The report of insn_counts.sh: guest instructions per byte of each job on
each case, one warm run (three runs less two) over the text's bytes. Exits
1 when a count failed or the two kernels answer differently.
Usage: insn_report.py COUNTS_TSV REPORT_MD"""
import csv
import sys

JOBS = ["count-scalar", "count-neon", "blind-count", "memchr-count",
        "replace-scalar", "replace-neon", "memcpy"]


def main(counts, report):
    per_byte, answers, failed = {}, {}, []
    with open(counts, newline="") as f:
        for name, job, size, two, three, answer in csv.reader(f,
                                                              delimiter="\t"):
            if not answer.lstrip("-").isdigit():
                failed.append(f"{name} {job}")
                continue
            per_byte[(name, job)] = (int(three) - int(two)) / int(size)
            answers[(name, job)] = answer
    for name in sorted({n for n, _ in per_byte}):
        for op in ("count", "replace"):
            if answers.get((name, op + "-scalar")) != \
                    answers.get((name, op + "-neon")):
                failed.append(f"{name} {op}: the kernels answer differently")
    lines = ["# Guest instructions per byte under qemu-user (rough)", "",
             "A comparison of work done, not of speed: every instruction "
             "weighs the same; caches, pipelines and memory are not seen. "
             "The blind and memchr counts count the separator's byte with "
             "no regard to double-byte characters.", "",
             "| case (64 KB) | " + " | ".join(JOBS) + " |",
             "| --- |" + " ---: |" * len(JOBS)]
    for name in sorted({n for n, _ in per_byte}):
        lines.append(f"| {name} | " + " | ".join(
            f"{per_byte[(name, j)]:.3g}" if (name, j) in per_byte else "-"
            for j in JOBS) + " |")
    lines += [""] + [f"FAILED: {f}" for f in failed]
    with open(report, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("\n".join(lines))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
