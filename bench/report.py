#!/usr/bin/env python3
"""Turns the suite's raw figures into the report, CSV/JSON and chart data.

Reads, from the results folder (each part is optional):
  vok_bench.json  Google Benchmark output of the C++ suite;
  answers.csv     every C++ route's answers next to the library's;
  python.json     the Python peers' figures and answers;
  dll-*.tsv       dll_timing natively and under wine, dll-notes.txt.
Writes there report.md (also printed), results.csv, results.json and the
chart-*.dat files that bench/chart.gp draws. Each section has a module:
report_peers (the suite and its peers), report_kernels (kernels and
targets), report_calls (short calls), report_dll (dll_timing),
report_chart; report_common holds their names and cells.
Every rate is set against the copy limit: memcpy of the same bytes into a
warm buffer, timed in the same run.
Exits 1 when a correct route's answer differs from the library's, or a
Windows build's answers differ from the native plug-in's.
"""

import argparse
import csv
import os
import sys

from report_calls import short_lines
from report_chart import write_chart_data
from report_common import SIZE_BYTES, size_order
from report_dll import dll_section, load_dll
from report_kernels import kernel_table, target_table
from report_peers import (agreement_lines, load, peer_table, size_table,
                          worst_lines, write_results)

INTRO = ("Every figure is set against the copy limit: memcpy of the same "
         "bytes into a warm buffer, timed in the same run (a ratio of 1 is "
         "the speed of one copy). Every route releases its string results "
         "inside the timing, and builds them through the same host build. "
         "Native runs: GLIBC_TUNABLES={}; wine runs use the DLL's msvcrt as "
         "it is.")
PEERS_NOTE = (
    "MB/s = 10^6 bytes of source per second. In brackets: vok's speed over "
    "the peer's (above 1: vok is faster). ≠: the peer's answer differs from "
    "the library's. n/a: the peer cannot fold case, or did not run. Search: "
    "how the library looks for the separator. Blind limit: the faster plain "
    "loop (bytes, or memchr runs) that writes ReplaceAll's output with no "
    "regard to characters, then the host's build. Host build floor: the "
    "host's REALBuildString of a string as long as the source, which every "
    "replacement result pays. NthField asks for the last field as each "
    "route counts it, so every route searches the whole source.")


def read_cases(path):
    """The inputs in order, each one's separators, and the sizes."""
    inputs, separators_of, sizes = [], {}, []
    with open(path) as f:
        for c in csv.DictReader(f, delimiter="\t"):
            if c["input"] not in separators_of:
                inputs.append(c["input"])
                separators_of[c["input"]] = []
            if c["separator"] not in separators_of[c["input"]]:
                separators_of[c["input"]].append(c["separator"])
            if c["size"] not in sizes:
                sizes.append(c["size"])
    return inputs, separators_of, sorted(sizes, key=size_order)


def section(title, lines):
    return [f"## {title}", ""] + lines + [""]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--tunables", default="",
                        help="the GLIBC_TUNABLES of the native runs")
    args = parser.parse_args()

    rows, floors, copies, shorts = load(args.results)
    builds, notes = load_dll(args.results)
    inputs, separators_of, sizes = read_cases(args.cases)
    # The reference size: the largest that every route ran.
    ran = [{k[2] for k in rows if k[4] == r} for r in ("py-str", "icu")]
    common = [s for s in sizes if all(s in r for r in ran)]
    size = common[-1] if common else sizes[-1]
    big_sizes = [s for s in sizes if SIZE_BYTES[s] >= 1 << 20]

    out = [INTRO.format(args.tunables or "(unset)"), ""]
    bad = mismatches = False
    if rows:
        others = [i for i in inputs if i != "ja-man"]
        agreement, bad = agreement_lines(rows)
        out += section(
            f"Real Japanese text (manpages-ja in CP932), {size}",
            [PEERS_NOTE, ""] +
            peer_table(rows, floors, copies, ["ja-man"], size, separators_of))
        out += section(f"Synthetic and adversarial inputs, {size}",
                       peer_table(rows, floors, copies, others, size,
                                  separators_of))
        out += section("Targets of the scan engine: vok / memcpy",
                       target_table(rows, copies, builds, big_sizes))
        out += section("vok MB/s against source size",
                       size_table(rows, copies, inputs, sizes, separators_of))
        out += section("Search kernels side by side (the library's code, "
                       "kernel forced)",
                       kernel_table(rows, copies, inputs, big_sizes,
                                    separators_of))
        out += section("Short calls: one 50-byte CSV line, separator ','",
                       short_lines(shorts, "loop"))
        out += section("Agreement", agreement)
    if builds or notes:
        lines, mismatches = dll_section(builds, notes)
        out += section("The plug-in in a process of its own: native, and "
                       "the DLL under wine", lines)
    if rows:
        worst_size = big_sizes[-1] if big_sizes else size
        out += section(f"Worst ratios to the copy limit, {worst_size}",
                       worst_lines(rows, copies, worst_size))
    text = "\n".join(out)
    sys.stdout.write(text)
    with open(os.path.join(args.results, "report.md"), "w") as f:
        f.write(text)
    if rows:
        write_results(args.results, rows, copies)
        write_chart_data(args.results, rows, copies, size, separators_of)
    return 1 if bad or mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
