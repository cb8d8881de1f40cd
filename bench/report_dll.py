"""The plug-in in a process of its own (dll_timing): natively and each DLL
under wine side by side, their answers, the 32-bit DLL against the 64-bit
one, short calls per build, and this plug-in against the one named by
--against."""

import csv
import os

from report_calls import part_lines, short_lines
from report_common import (OP_TITLES, TARGET_CASES, fmt_rate, limit, shown,
                           size_order, table)

DLL_BUILDS = ["native", "win32", "win64"]
# A case this much slower than the --against build is listed.
SLOWER = 0.95


def load_dll(results):
    """dll_timing's rows by build: {build: {(kind, op, input, size, sep):
    (rate, memcpy, answer)}}, and the notes of skipped builds."""
    builds = {}
    for build in DLL_BUILDS:
        path = os.path.join(results, f"dll-{build}.tsv")
        if os.path.exists(path):
            with open(path) as f:
                builds[build] = {
                    (r["kind"], r["op"], r["input"], r["size"],
                     r["separator"]): (float(r["rate"]), float(r["memcpy"]),
                                       r["answer"])
                    for r in csv.DictReader(f, delimiter="\t")}
    notes = []
    path = os.path.join(results, "dll-notes.txt")
    if os.path.exists(path):
        with open(path) as f:
            notes = [line.strip() for line in f if line.strip()]
    return builds, notes


def builds_table(builds, present):
    """Every case (and ReplaceAll's blind limit) in each build, with the
    Windows builds over the native one; the answers that differ."""
    native = builds["native"]
    heads = ["input", "separator", "operation"] + \
        [f"{b} MB/s (/ memcpy)" for b in present] + \
        [f"{b} / native" for b in present if b != "native"]
    body, mismatches = [], []
    for key in native:
        if key[0] not in ("case", "blind"):
            continue
        _, op, name, size, sep = key
        cells, ratios = [], []
        for b in present:
            got = builds[b].get(key)
            cells.append(f"{fmt_rate(got[0])} ({limit(got[0], got[1])})"
                         if got else "n/a")
            if b == "native":
                continue
            ratios.append(f"{got[0] / native[key][0]:.2f}x" if got else "n/a")
            if got and got[2] != native[key][2]:
                mismatches.append(f"{b} {op}/{name}/{size}/{sep}")
        body.append([f"{name} {size}", shown(sep), OP_TITLES[op]] + cells +
                    ratios)
    return table(heads, body), mismatches


def win32_target_lines(builds, sizes):
    """The 32-bit DLL's ratio to memcpy over the 64-bit one's, on the
    inputs of the engine's targets."""
    body = []
    for name, sep in TARGET_CASES:
        for op in ("count", "nth"):
            for size in sizes:
                key = ("case", op, name, size, sep)
                a, b = builds["win32"].get(key), builds["win64"].get(key)
                if a and b:
                    body.append([f"{name} {shown(sep)}", OP_TITLES[op], size,
                                 limit(a[0], a[1]), limit(b[0], b[1]),
                                 f"{(a[0] / a[1]) / (b[0] / b[1]):.2f}"])
    return table(["input, separator", "operation", "size", "win32 / memcpy",
                  "win64 / memcpy", "win32 over win64"], body)


def against_lines(builds, present):
    """Per build: the cases timed beside a second plug-in, the median and
    the lowest ratio of this one's rate to the other's, and every case
    where this one is more than 5% slower."""
    def where(k):
        return f"{OP_TITLES[k[1]]} {k[2]} {k[3]} {shown(k[4])}"

    lines = []
    for b in present:
        ratios = sorted(
            (rate / other[0], key, answer != other[2])
            for key, (rate, _, answer) in builds[b].items()
            if key[0] == "case" and
            (other := builds[b].get(("against",) + key[1:])))
        if not ratios:
            continue
        slow = [r for r in ratios if r[0] < SLOWER]
        differ = [k for _, k, d in ratios if d]
        lines.append(
            f"- {b}: {len(ratios)} cases, median "
            f"{ratios[len(ratios) // 2][0]:.2f}x, lowest {ratios[0][0]:.2f}x "
            f"({where(ratios[0][1])}); more than 5% slower: " +
            (", ".join(f"{where(k)} {r:.2f}x" for r, k, _ in slow) or "none") +
            ("; ANSWERS DIFFER: " + ", ".join(where(k) for k in differ)
             if differ else ""))
    return lines


def dll_section(builds, notes):
    """The section's lines, and the Windows answers that differ."""
    present = [b for b in DLL_BUILDS if b in builds]
    out, mismatches = [], []
    if "native" in builds:
        lines, mismatches = builds_table(builds, present)
        out += lines + [""]
    out += [f"- {note}" for note in notes]
    out += ["- answers: " + ("every Windows build gives the native "
                             "plug-in's answers" if not mismatches else
                             "DIFFER: " + ", ".join(mismatches)), ""]
    if "win32" in builds and "win64" in builds:
        sizes = sorted({k[3] for k in builds["win32"] if k[0] == "case"},
                       key=size_order)
        out += ["The 32-bit DLL beside the 64-bit one, each against memcpy "
                "in its own process:", ""]
        out += win32_target_lines(builds, sizes) + [""]
    for b in present:
        shorts = {(k[1], k[4]): v[0] for k, v in builds[b].items()
                  if k[0] == "short"}
        out += short_lines(shorts, f"short calls, {b}") + [""]
    ab = against_lines(builds, present)
    if ab:
        out += ["This plug-in over the one named by --against, timed in the "
                "same process in alternating rounds (best of each):", ""]
        out += ab + [""]
    out += ["The fixed cost of a call by parts (one 50-byte CSV line, "
            "separator ','):", ""]
    out += part_lines({b: {k[4]: v[0] for k, v in builds[b].items()
                           if k[0] == "short" and k[1] == "part"}
                       for b in present})
    return out, mismatches
