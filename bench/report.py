#!/usr/bin/env python3
"""Turns the suite's raw figures into the tables, CSV/JSON and chart data.

Reads, from the results folder (each part is optional):
  vok_bench.json  Google Benchmark output of the C++ suite;
  answers.csv     every C++ route's answers next to the library's;
  python.json     the Python peers' figures and answers;
  dll-*.tsv       dll_timing natively and under wine, dll-notes.txt.
Writes there:
  results.csv, results.json  one row per benchmark, with agreement;
  growth.csv                 the replacement-growth figures;
  report.md                  the tables printed to standard output;
  chart-*.dat                the data that bench/chart.gp draws.
Every rate is set against the copy limit: memcpy of the same bytes into a
warm buffer, timed in the same run.
Exits 1 when a correct route's answer differs from the library's, or a
Windows build's answers differ from the native plug-in's.
"""

import argparse
import csv
import json
import os
import sys

ROUTES = ["vok", "memchr", "string_view", "icu", "py-bytes", "py-str"]
CORRECT = {"vok", "icu", "py-str"}
OPS = ["count", "nth", "replaceall", "replace"]
OP_TITLES = {"count": "CountFields", "nth": "NthField (last)",
             "replaceall": "ReplaceAll", "replace": "Replace (first)",
             # the short calls timed beside a second plug-in (calls/s)
             "short-count": "CountFields, one line (calls/s)",
             "short-fieldloop": "the field loop, one line (calls/s)",
             "short-replaceall": "ReplaceAll, one line (calls/s)"}
SIZE_BYTES = {"64K": 64 << 10, "1M": 1 << 20, "4M": 4 << 20,
              "16M": 16 << 20, "32M": 32 << 20, "64M": 64 << 20}
KERNELS = ["k-scalar", "k-sse2", "k-avx2", "k-avx512"]
DLL_BUILDS = ["native", "win32", "win64"]
# The inputs on which the scan engine's targets are read off.
TARGET_CASES = [("kanji5c", "backslash"), ("lead512", "backslash"),
                ("lead255", "backslash"), ("every", "comma"),
                ("csv", "comma"), ("ja-man", "lf"), ("ja-man", "backslash")]
SEP_SHOWN = {"comma": "','", "backslash": "'\\' 5C", "touten": "'、' 8141",
             "bar": "'|' 7C", "fb": "'fb'", "bs-fi": "'\\fI'",
             "bracket": "'[' 5B", "never": "'#' absent", "ab": "'ab'",
             "comma-ab": "',ab'", "a-b": "'a-b'", "a-fullB": "'Aｂ' 41 8261",
             "lf": "LF 0A"}
# The separator kinds of the library, as the cases are chosen.
SEP_KIND = {"comma": 0, "backslash": 1, "touten": 1, "bar": 1, "fb": 3,
            "bs-fi": 2, "bracket": 1, "never": 0, "ab": 3, "comma-ab": 2,
            "a-b": 4, "a-fullB": 5, "lf": 0}


def load(results):
    """Rows keyed by (op, input, size, separator, route); the growth
    figures; the host-build floors and the copy limits by (input, size); the
    short-call rates by (job, route)."""
    rows, growth, floors, copies, shorts = {}, [], {}, {}, {}
    path = os.path.join(results, "vok_bench.json")
    if not os.path.exists(path):
        return rows, growth, floors, copies, shorts
    with open(path) as f:
        bench = json.load(f)
    for b in bench["benchmarks"]:
        if b.get("error_occurred"):
            continue
        parts = b["name"].split("/")
        if len(parts) < 5:
            continue
        # Repeated benchmarks are read by their median.
        if b.get("run_type") == "aggregate" and \
                b.get("aggregate_name") != "median":
            continue
        key = tuple(parts[:5])
        if parts[0] == "hostbuild":
            floors[(parts[1], parts[2])] = b["bytes_per_second"] / 1e6
            continue
        if parts[0] == "memcpy":
            copies[(parts[1], parts[2])] = b["bytes_per_second"] / 1e6
            continue
        if parts[0] == "short":
            shorts[(parts[1], parts[4])] = b["items_per_second"]
            continue
        if parts[0] == "growth":
            growth.append((parts[2], parts[4], b["real_time"],
                           b["bytes_per_second"] / 1e6))
            continue
        rows[key] = {"mb_per_s": b["bytes_per_second"] / 1e6}
        # The copy limit timed in the same loop as the job.
        if "memcpy_mb_per_s" in b:
            copies[key] = b["memcpy_mb_per_s"]
            copies.setdefault((parts[1], parts[2]), copies[key])

    library = {}
    answers = {}
    with open(os.path.join(results, "answers.csv")) as f:
        for r in csv.DictReader(f):
            key = (r["op"], r["input"], r["size"], r["separator"], r["route"])
            answers[key] = r["answer"]
            library[key[:4]] = r["library"]

    python_path = os.path.join(results, "python.json")
    if os.path.exists(python_path):
        with open(python_path) as f:
            for r in json.load(f)["python"]:
                key = tuple(r["name"].split("/"))
                rows[key] = {"mb_per_s": r["mb_per_s"]}
                answers[key] = r["answer"]

    for key, row in rows.items():
        mine = library.get(key[:4])
        theirs = answers.get(key)
        row["answer"] = theirs
        row["agrees"] = None if mine is None or theirs is None \
            else mine == theirs
    return rows, growth, floors, copies, shorts


def load_dll(results):
    """dll_timing's rows by build: {build: {(kind, op, input, size, sep):
    (rate, memcpy, answer)}}, and the notes of skipped builds."""
    builds = {}
    for build in DLL_BUILDS:
        path = os.path.join(results, f"dll-{build}.tsv")
        if not os.path.exists(path):
            continue
        with open(path) as f:
            table = {}
            for r in csv.DictReader(f, delimiter="\t"):
                key = (r["kind"], r["op"], r["input"], r["size"],
                       r["separator"])
                table[key] = (float(r["rate"]), float(r["memcpy"]),
                              r["answer"])
            builds[build] = table
    notes = []
    path = os.path.join(results, "dll-notes.txt")
    if os.path.exists(path):
        with open(path) as f:
            notes = [line.strip() for line in f if line.strip()]
    return builds, notes


def shown(sep):
    """A separator's label in the tables."""
    if sep.startswith("len"):
        length, mode = sep[3:].split("-m")
        return f"{length} letters, mode {mode}"
    return SEP_SHOWN.get(sep, sep)


def copy_of(copies, key):
    """The copy limit of a row: the one timed in its own loop, else that of
    its input."""
    return copies.get(key) or copies.get((key[1], key[2]))


def limit(rate, copy):
    return f"{rate / copy:.3f}x" if rate and copy else "n/a"


def size_order(label):
    return SIZE_BYTES.get(label, 0)


def fmt_rate(value):
    if value is None:
        return "n/a"
    return f"{value:,.0f}" if value >= 100 else f"{value:.1f}"


def cell(rows, key, vok_rate):
    row = rows.get(key)
    if row is None:
        return "n/a"
    mark = "" if row["agrees"] is not False else " ≠"
    ratio = vok_rate / row["mb_per_s"] if vok_rate else None
    text = fmt_rate(row["mb_per_s"])
    if ratio is not None:
        text += f" ({ratio:.2f}x)"
    return text + mark


def peer_table(rows, floors, copies, inputs, size, separators_of):
    lines = ["| input | separator (kind) | operation | memcpy MB/s | "
             "vok MB/s | vok / memcpy | " +
             " | ".join(f"{r} MB/s (vok ratio)" for r in ROUTES[1:]) +
             " | host build floor MB/s |",
             "|" + "---|" * (7 + len(ROUTES) - 1)]
    for name in inputs:
        for sep in separators_of[name]:
            for op in OPS:
                vok = rows.get((op, name, size, sep, "vok"))
                if vok is None:
                    continue
                rate = vok["mb_per_s"]
                cells = [cell(rows, (op, name, size, sep, r), rate)
                         for r in ROUTES[1:]]
                # Only the replacements hand back a result as long as the
                # source, which the host must copy.
                floor = floors.get((name, size)) \
                    if op in ("replaceall", "replace") else None
                copy = copy_of(copies, (op, name, size, sep, "vok"))
                lines.append(
                    f"| {name} | {shown(sep)} "
                    f"({SEP_KIND.get(sep, '-')}) | {OP_TITLES[op]} | "
                    f"{fmt_rate(copy)} | **{fmt_rate(rate)}** | "
                    f"{limit(rate, copy)} | " + " | ".join(cells) +
                    f" | {fmt_rate(floor) if floor else ''} |")
    return lines


def rate_cell(rows, copies, key):
    """MB/s of a row, with its ratio to the copy limit of its input."""
    r = rows.get(key)
    if r is None:
        return "n/a"
    return (f"{fmt_rate(r['mb_per_s'])} "
            f"({limit(r['mb_per_s'], copy_of(copies, key))})")


def size_table(rows, copies, inputs, sizes, separators_of):
    lines = ["| input | separator | operation | " +
             " | ".join(f"{s} MB/s (/ memcpy)" for s in sizes) + " |",
             "|" + "---|" * (3 + len(sizes))]
    for name in inputs:
        for sep in separators_of[name]:
            for op in OPS:
                cells = [rate_cell(rows, copies, (op, name, size, sep, "vok"))
                         for size in sizes]
                lines.append(f"| {name} | {shown(sep)} | "
                             f"{OP_TITLES[op]} | " + " | ".join(cells) + " |")
    return lines


def kernel_table(rows, copies, inputs, sizes, separators_of):
    """The library's own code with each search kernel forced."""
    lines = ["| input | size | separator | operation | " +
             " | ".join(f"{k[2:]} MB/s (/ memcpy)" for k in KERNELS) + " |",
             "|" + "---|" * (4 + len(KERNELS))]
    for size in sizes:
        for name in inputs:
            for sep in separators_of[name]:
                for op in ("count", "nth", "replaceall"):
                    cells = [rate_cell(rows, copies, (op, name, size, sep, k))
                             for k in KERNELS]
                    if all(c == "n/a" for c in cells):
                        continue
                    lines.append(f"| {name} | {size} | {shown(sep)} | "
                                 f"{OP_TITLES[op]} | " + " | ".join(cells) +
                                 " |")
    return lines


def load_interleaved(results):
    """The interleaved AVX-512 rows (route ab-avx512): their counters by
    (op, input, size, separator)."""
    path = os.path.join(results, "vok_bench.json")
    if not os.path.exists(path):
        return {}
    with open(path) as f:
        bench = json.load(f)
    table = {}
    for b in bench["benchmarks"]:
        parts = b["name"].split("/")
        if b.get("error_occurred") or len(parts) < 5 or \
                parts[4] != "ab-avx512" or b.get("run_type") == "aggregate":
            continue
        table[tuple(parts[:4])] = b
    return table


def interleaved_table(table):
    """AVX-512 beside AVX2, each call timed in turns with memcpy of the
    same bytes (and a blind count): the best of each."""
    lines = ["| input | size | separator | operation | AVX2 / memcpy | "
             "AVX-512 / memcpy | AVX-512 / AVX2 | blind count / memcpy |",
             "|---|---|---|---|---|---|---|---|"]
    for (op, name, size, sep), b in sorted(table.items(),
                                           key=lambda i: (i[0][2], i[0][1],
                                                          i[0][3], i[0][0])):
        blind = b.get("blind_per_memcpy")
        lines.append(f"| {name} | {size} | {shown(sep)} | {OP_TITLES[op]} | "
                     f"{b['avx2_per_memcpy']:.3f} | "
                     f"{b['avx512_per_memcpy']:.3f} | "
                     f"{b['avx512_per_avx2']:.2f} | " +
                     (f"{blind:.3f}" if blind else "-") + " |")
    return lines


def short_lines(shorts, title):
    """Calls per second on one CSV line: the library beside the bare C loop
    over a plain buffer, and beside the same loop over the host's records."""
    lines = [f"| {title} | vok per s | C per s | vok / C | C on host "
             "records per s | vok / C on host records |",
             "|---|---|---|---|---|---|"]
    for job, text in (("count", "CountFields"),
                      ("fieldloop", "for i = 1 to CountFields: NthField(i)")):
        vok, c, host = (shorts.get((job, r)) for r in ("vok", "c", "c-host"))
        if vok is None or c is None:
            continue
        lines.append(f"| {text} | {vok / 1e6:.2f} M | {c / 1e6:.2f} M | "
                     f"{vok / c:.2f}x | " +
                     (f"{host / 1e6:.2f} M | {vok / host:.2f}x |"
                      if host else "n/a | n/a |"))
    return lines


# The parts of a call's fixed cost, each row a call with less work left out.
CALL_PARTS = [("frame-null", "CountFields(nil, nil): entries, status"),
              ("frame-empty", "CountFields on empty strings: locks, records"),
              ("count-1-byte", "CountFields on one byte"),
              ("count-line", "CountFields on the line"),
              ("count-line-twice", "CountFields on the line twice over "
               "(block scan)"),
              ("nth-field", "NthField(5) and its release"),
              ("host-build-field", "the host's build and release of a field"),
              ("host-locks", "the host's lock and unlock of two strings")]


def part_lines(parts_by_build):
    """Nanoseconds per call of each part, by build."""
    present = [b for b in parts_by_build if parts_by_build[b]]
    lines = ["| part | " + " | ".join(f"{b} ns" for b in present) + " |",
             "|" + "---|" * (1 + len(present))]
    for part, text in CALL_PARTS:
        cells = [f"{1e9 / parts_by_build[b][part]:.1f}"
                 if part in parts_by_build[b] else "n/a" for b in present]
        lines.append(f"| {text} | " + " | ".join(cells) + " |")
    return lines


def against_lines(builds, present):
    """Per build: the cases timed beside a second plug-in, the median and
    the lowest ratio of this one's rate to the other's, and every case
    where this one is more than 10% slower."""
    lines = []
    for b in present:
        ratios = []
        for key, (rate, _, answer) in builds[b].items():
            other = builds[b].get(("against",) + key[1:])
            if key[0] != "case" or other is None:
                continue
            ratios.append((rate / other[0], key, answer != other[2]))
        if not ratios:
            continue
        ratios.sort()
        median = ratios[len(ratios) // 2][0]
        slow = [r for r in ratios if r[0] < 0.9]
        differ = [r for r in ratios if r[2]]
        lines.append(f"- {b}: {len(ratios)} cases, median {median:.2f}x, "
                     f"lowest {ratios[0][0]:.2f}x "
                     f"({OP_TITLES[ratios[0][1][1]]} on {ratios[0][1][2]} "
                     f"{ratios[0][1][3]} {shown(ratios[0][1][4])}); "
                     f"more than 10% slower: " +
                     (", ".join(f"{OP_TITLES[k[1]]} {k[2]} {k[3]} "
                                f"{shown(k[4])} {r:.2f}x"
                                for r, k, _ in slow) or "none") +
                     ("; ANSWERS DIFFER: " + ", ".join(
                         f"{k[1]} {k[2]} {k[3]} {k[4]}" for _, k, _ in differ)
                      if differ else ""))
    return lines


def win32_target_lines(builds, sizes):
    """The 32-bit DLL's ratio to memcpy over the 64-bit one's, on the
    inputs of the engine's targets."""
    lines = ["| input, separator | operation | size | win32 / memcpy | "
             "win64 / memcpy | win32 over win64 |", "|---|---|---|---|---|---|"]
    for name, sep in TARGET_CASES:
        for op in ("count", "nth"):
            for size in sizes:
                key = ("case", op, name, size, sep)
                a, b = builds["win32"].get(key), builds["win64"].get(key)
                if not a or not b:
                    continue
                ratio = (a[0] / a[1]) / (b[0] / b[1])
                lines.append(f"| {name} {shown(sep)} | {OP_TITLES[op]} | "
                             f"{size} | {limit(a[0], a[1])} | "
                             f"{limit(b[0], b[1])} | {ratio:.2f} |")
    return lines


def dll_section(builds, notes):
    """The plug-in in a process of its own: native and under wine."""
    out = []
    present = [b for b in DLL_BUILDS if b in builds]
    native = builds.get("native", {})
    lines = ["| input | separator | operation | " + " | ".join(
        f"{b} MB/s (/ memcpy)" for b in present) + " | " + " | ".join(
        f"{b} / native" for b in present if b != "native") + " |",
             "|" + "---|" * (3 + 2 * len(present) - 1)]
    mismatches = []
    for key in native:
        if key[0] != "case":
            continue
        _, op, name, size, sep = key
        cells, ratios = [], []
        for b in present:
            got = builds[b].get(key)
            if got is None:
                cells.append("n/a")
                if b != "native":
                    ratios.append("n/a")
                continue
            rate, copy, answer = got
            cells.append(f"{fmt_rate(rate)} ({limit(rate, copy)})")
            if b != "native":
                ratios.append(f"{rate / native[key][0]:.2f}x")
                if answer != native[key][2]:
                    mismatches.append(f"{b} {op}/{name}/{size}/{sep}")
        lines.append(f"| {name} {size} | {shown(sep)} | {OP_TITLES[op]} | " +
                     " | ".join(cells + ratios) + " |")
    out += lines
    out.append("")
    for note in notes:
        out.append(f"- {note}")
    out.append("- answers: " + ("every Windows build gives the native "
                                "plug-in's answers" if not mismatches else
                                "DIFFER: " + ", ".join(mismatches)))
    out.append("")
    if "win32" in builds and "win64" in builds:
        out.append("The 32-bit DLL beside the 64-bit one, each against "
                   "memcpy in its own process:")
        out.append("")
        out += win32_target_lines(
            builds, sorted({k[3] for k in builds["win32"] if k[0] == "case"},
                           key=size_order))
        out.append("")
    for b in present:
        shorts = {(k[1], k[4]): v[0] for k, v in builds[b].items()
                  if k[0] == "short"}
        out += short_lines(shorts, f"short calls, {b}")
        out.append("")
    ab = against_lines(builds, present)
    if ab:
        out.append("This plug-in over the one named by --against, timed in "
                   "the same process in alternating rounds (best of each):")
        out.append("")
        out += ab
        out.append("")
    out.append("The fixed cost of a call by parts (one 50-byte CSV line, "
               "separator ','):")
    out.append("")
    out += part_lines({b: {k[4]: v[0] for k, v in builds[b].items()
                           if k[0] == "short" and k[1] == "part"}
                       for b in present})
    out.append("")
    probes = [k for k in native if k[0] == "probe"]
    if probes:
        out.append("What a large string result costs, each part alone, on "
                   f"{probes[0][3]} (MB/s of the block; the plug-in's "
                   "ReplaceAll makes its output block, may grow it, and the "
                   "host then builds its own string from it):")
        out.append("")
        out.append("| probe | " + " | ".join(f"{b} MB/s" for b in present) +
                   " |")
        out.append("|" + "---|" * (1 + len(present)))
        for key in probes:
            out.append(f"| {key[1]} | " + " | ".join(
                fmt_rate(builds[b][key][0]) if key in builds[b] else "n/a"
                for b in present) + " |")
    return out, mismatches


def target_table(rows, copies, builds, sizes):
    """The inputs on which the scan engine is judged, by ratio to memcpy."""
    wine = "win32" if "win32" in builds else None
    heads = [f"{s} / memcpy" for s in sizes]
    if wine:
        heads += [f"win32 DLL {s} / memcpy" for s in sizes]
    lines = ["| input, separator | operation | " + " | ".join(heads) + " |",
             "|" + "---|" * (2 + len(heads))]
    for name, sep in TARGET_CASES:
        for op in ("count", "nth", "replaceall"):
            cells = []
            for size in sizes:
                r = rows.get((op, name, size, sep, "vok"))
                cells.append(limit(r["mb_per_s"] if r else None,
                                   copy_of(copies, (op, name, size, sep,
                                                    "vok"))))
            for size in sizes if wine else []:
                got = builds[wine].get(("case", op, name, size, sep))
                cells.append(limit(got[0], got[1]) if got else "n/a")
            lines.append(f"| {name} {shown(sep)} | {OP_TITLES[op]} | " +
                         " | ".join(cells) + " |")
    return lines


# The per-occurrence targets: (input, separator, op, least ratio to memcpy).
LONG_SEPS = [("seplen-case", f"len{n}-m0") for n in (4, 16, 64)] + \
    [("seplen-exact", f"len{n}-m{m}") for n in (4, 16, 64) for m in (0, 1)] + \
    [("overlap", f"len{n}-m0") for n in (16, 64)] + \
    [("ja-man", "bs-fi"), ("ja-man", "file")]
OCCURRENCE_TARGETS = \
    [(i, sep, op, goal) for i, sep in LONG_SEPS
     for op, goal in (("count", 0.30), ("nth", 0.30), ("replaceall", 0.15))] + \
    [("every", "comma", "replaceall", 0.20), ("csv", "comma", "replaceall", 0.20),
     ("ja-man", "lf", "replaceall", 0.15),
     ("comma4k", "comma", "replaceall", 0.05)] + \
    [(i, sep, "nth", None) for i, sep in
     (("csv", "comma"), ("every", "comma"), ("ja-man", "lf"),
      ("kanji5c", "backslash"))]


def occurrence_table(builds):
    """dll_timing's figures for the per-occurrence targets, each build's
    rows beside the others: the ratio to the memcpy timed with it; for
    ReplaceAll the blind limit's ratio and vok's share of it; for NthField
    its time over CountFields' plus a copy of the field it returns."""
    present = [b for b in DLL_BUILDS if b in builds]
    sizes = ["1M", "32M"]
    heads = [f"{b} {s}" for b in present for s in sizes]
    lines = ["| input, separator | operation | target | " + " | ".join(heads) +
             " |", "|" + "---|" * (3 + len(heads))]

    def ratio(table, kind, op, name, size, sep):
        got = table.get((kind, op, name, size, sep))
        return (got[0] / got[1], got) if got and got[1] else (None, got)

    for name, sep, op, goal in OCCURRENCE_TARGETS:
        cells = []
        for b in present:
            t = builds[b]
            for size in sizes:
                r, got = ratio(t, "case", op, name, size, sep)
                if r is None:
                    cells.append("n/a")
                    continue
                text = f"{r:.3f}x"
                if op == "replaceall":
                    blind = max((ratio(t, "blind", k, name, size, sep)[0] or 0
                                 for k in ("blind-bytes", "blind-runs")))
                    if blind:
                        text += f", blind {blind:.3f}x ({r / blind:.2f})"
                if op == "nth":
                    count = t.get(("case", "count", name, size, sep))
                    field = float(got[2])
                    if count:
                        bytes_ = SIZE_BYTES.get(size, 0)
                        t_nth = 1 / got[0]
                        t_base = 1 / count[0] + field / bytes_ / got[1] \
                            if bytes_ else None
                        if t_base:
                            text += f", {t_nth / t_base:.2f} of count+copy"
                cells.append(text)
        target = "-" if goal is None else f"{goal:.2f}x"
        if op == "nth" and goal is None:
            target = "<= 1.25 of count+copy"
        lines.append(f"| {name} {shown(sep)} | {OP_TITLES[op]} | {target} | " +
                     " | ".join(cells) + " |")
    return lines


def worst_ratios(rows, copies, size, count=5):
    ratios = []
    for key, r in rows.items():
        if key[4] != "vok" or key[2] != size:
            continue
        copy = copy_of(copies, key)
        if copy:
            ratios.append((r["mb_per_s"] / copy, key))
    return sorted(ratios)[:count]


def growth_table(growth):
    """One row per source size; times per MB of source (MiB, 2^20 bytes)."""
    by_route = {}
    for size, route, ms, rate in growth:
        by_route.setdefault(route, []).append((int(size[:-1]), ms, rate))
    per_mb = {route: {mb: ms / mb for mb, ms, _ in points}
              for route, points in by_route.items()}
    sizes = sorted({mb for points in by_route.values() for mb, _, _ in points})
    vok = per_mb.get("vok", {})
    host = per_mb.get("host", {})
    memchr = per_mb.get("memchr", {})
    lines = ["| source MB | vok ms | vok ms/MB | vok less host build ms/MB | "
             "host build of the result ms/MB | memchr+memcpy ms/MB |",
             "|---|---|---|---|---|---|"]

    def show(table, mb):
        return f"{table[mb]:.2f}" if mb in table else "n/a"

    for mb in sizes:
        less = {mb: vok[mb] - host[mb]} if mb in vok and mb in host else {}
        lines.append(f"| {mb} | {vok[mb] * mb:.1f} | {show(vok, mb)} | "
                     f"{show(less, mb)} | {show(host, mb)} | "
                     f"{show(memchr, mb)} |" if mb in vok else
                     f"| {mb} | n/a | n/a | n/a | {show(host, mb)} | "
                     f"{show(memchr, mb)} |")
    lines.append("")

    def spread(table):
        return max(table.values()) / min(table.values()) if table else 0

    lines.append("Largest over smallest time per MB: " + ", ".join(
        f"{name} {spread(table):.2f}" for name, table in
        (("vok", vok), ("memchr", memchr), ("host build", host)) if table))
    return lines, by_route


def disagreements(rows):
    bad = [k for k, r in rows.items()
           if k[4] in CORRECT and r["agrees"] is False]
    blind = sorted({(k[1], k[3]) for k, r in rows.items()
                    if k[4] not in CORRECT and r["agrees"] is False})
    return bad, blind


# Chart labels: ASCII only (a chart font may lack Japanese), and no
# backslash, which gnuplot reads as an escape.
CHART_LABEL = {"backslash": "5C (backslash)", "bs-fi": "5C fI (backslash fI)",
               "touten": "8141 (touten)", "a-fullB": "41 8261 (A fullwidth-B)"}


def ascii_label(sep):
    return CHART_LABEL.get(sep, SEP_SHOWN.get(sep, sep))


def write_chart_data(results, rows, copies, growth_by_route, size,
                     separators_of):
    """Files for bench/chart.gp: one row per bar group, one column per
    route, each job as a fraction of the copy limit of its input, '-' where
    a route did not run."""

    def group_file(path, groups):
        with open(path, "w") as f:
            f.write("\t".join(["label"] + ROUTES) + "\n")
            for label, key in groups:
                values = []
                for route in ROUTES:
                    row = rows.get(key + (route,))
                    copy = copy_of(copies, key + (route,))
                    values.append(f"{row['mb_per_s'] / copy:.5f}"
                                  if row and copy else "-")
                f.write("\t".join([label] + values) + "\n")

    def blind_wrong(key):
        return any(rows.get(key + (r,), {}).get("agrees") is False
                   for r in ROUTES if r not in CORRECT)

    for op in ("count", "replaceall"):
        groups = []
        for sep in separators_of.get("ja-man", []):
            key = (op, "ja-man", size, sep)
            label = ascii_label(sep)
            groups.append((label + (" *" if blind_wrong(key) else ""), key))
        group_file(os.path.join(results, f"chart-real-{op}.dat"), groups)

    groups = []
    for name in ("trail", "csv", "mixed", "every", "kanji5c", "lead512",
                 "lead255"):
        for sep in separators_of.get(name, []):
            key = ("count", name, size, sep)
            label = f"{name} {ascii_label(sep)}"
            groups.append((label + (" *" if blind_wrong(key) else ""), key))
    group_file(os.path.join(results, "chart-synthetic-count.dat"), groups)

    with open(os.path.join(results, "chart-growth.dat"), "w") as f:
        routes = ["vok", "memchr", "host"]
        f.write("mb " + " ".join(routes) + "\n")
        sizes = sorted({mb for pts in growth_by_route.values()
                        for mb, _, _ in pts})
        for mb in sizes:
            values = []
            for route in routes:
                match = [ms for m, ms, _ in growth_by_route.get(route, [])
                         if m == mb]
                values.append(f"{match[0] / mb:.4f}" if match else "-")
            f.write(f"{mb} " + " ".join(values) + "\n")
    with open(os.path.join(results, "chart-title.txt"), "w") as f:
        f.write(size)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--results", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--tunables", default="",
                        help="the GLIBC_TUNABLES of the native runs")
    args = parser.parse_args()

    rows, growth, floors, copies, shorts = load(args.results)
    builds, notes = load_dll(args.results)
    with open(args.cases) as f:
        cases = list(csv.DictReader(f, delimiter="\t"))
    inputs, separators_of, sizes = [], {}, []
    for c in cases:
        if c["input"] not in separators_of:
            inputs.append(c["input"])
            separators_of[c["input"]] = []
        if c["separator"] not in separators_of[c["input"]]:
            separators_of[c["input"]].append(c["separator"])
        if c["size"] not in sizes:
            sizes.append(c["size"])
    sizes.sort(key=size_order)
    # The reference size: the largest that every route ran.
    python_sizes = {k[2] for k in rows if k[4] == "py-str"}
    icu_sizes = {k[2] for k in rows if k[4] == "icu"}
    common = [s for s in sizes if s in python_sizes and s in icu_sizes]
    size = common[-1] if common else sizes[-1]
    big_sizes = [s for s in sizes if SIZE_BYTES[s] >= 1 << 20]

    out = []
    out.append("Every figure is set against the copy limit: memcpy of the "
               "same bytes into a warm buffer, timed in the same run (a "
               "ratio of 1 is the speed of one copy). Every route releases "
               "its string results inside the timing, and builds them "
               "through the same host build. Native runs: GLIBC_TUNABLES="
               f"{args.tunables or '(unset)'}; wine runs use the DLL's "
               "msvcrt as it is.")
    out.append("")
    bad = []
    if rows:
        out.append(f"## Real Japanese text (manpages-ja in CP932), {size}")
        out.append("")
        out.append("MB/s = 10^6 bytes of source per second. In brackets: "
                   "vok's speed over the peer's (above 1: vok is faster). ≠: "
                   "the peer's answer differs from the library's. n/a: the "
                   "peer cannot fold case, or did not run. Host build floor: "
                   "the host's REALBuildString of a string as long as the "
                   "source, which every replacement result pays; the "
                   "library and the peers pay it alike. NthField asks for "
                   "the last field as each route counts it, so every route "
                   "searches the whole source.")
        out.append("")
        out += peer_table(rows, floors, copies, ["ja-man"], size,
                          separators_of)
        out.append("")
        out.append(f"## Synthetic and adversarial inputs, {size}")
        out.append("")
        out += peer_table(rows, floors, copies,
                          [i for i in inputs if i != "ja-man"], size,
                          separators_of)
        out.append("")
        out.append("## Targets of the scan engine: vok / memcpy")
        out.append("")
        out += target_table(rows, copies, builds, big_sizes)
        out.append("")
        if builds:
            out.append("## Per-occurrence targets, each build in a process "
                       "of its own (dll_timing)")
            out.append("")
            out += occurrence_table(builds)
            out.append("")
        out.append("## vok MB/s against source size")
        out.append("")
        out += size_table(rows, copies, inputs, sizes, separators_of)
        out.append("")
        out.append("## Search kernels side by side (the library's code, "
                   "kernel forced)")
        out.append("")
        out += kernel_table(rows, copies, inputs, big_sizes, separators_of)
        out.append("")
        interleaved = load_interleaved(args.results)
        if interleaved:
            out.append("## AVX-512 beside AVX2, timed in turns with memcpy")
            out.append("")
            out += interleaved_table(interleaved)
            out.append("")
        out.append("## Short calls: one 50-byte CSV line, separator ','")
        out.append("")
        out += short_lines(shorts, "loop")
        out.append("")
        out.append("## ReplaceAll growth: every ',' replaced by ',,'")
        out.append("")
        glines, growth_by_route = growth_table(growth)
        out += glines
        out.append("")
        bad, blind = disagreements(rows)
        out.append("## Agreement")
        out.append("")
        out.append("Blind peers that differ from the library (a separator "
                   "byte found inside a double-byte character): " +
                   (", ".join(f"{i} {shown(s)}" for i, s in blind)
                    or "none"))
        if bad:
            out.append("CORRECT ROUTES THAT DISAGREE: " + ", ".join(
                "/".join(k) for k in sorted(bad)))
        else:
            out.append("Every correct route (icu, py-str) agrees with the "
                       "library on every case it ran.")
        out.append("")
    mismatches = []
    if builds or notes:
        out.append("## The plug-in in a process of its own: native, and the "
                   "DLL under wine")
        out.append("")
        dll_lines, mismatches = dll_section(builds, notes)
        out += dll_lines
        out.append("")
    if rows:
        worst_size = big_sizes[-1] if big_sizes else size
        out.append(f"## Worst ratios to the copy limit, {worst_size}")
        out.append("")
        for ratio, key in worst_ratios(rows, copies, worst_size):
            out.append(f"- {OP_TITLES[key[0]]} on {key[1]} "
                       f"{shown(key[3])}: {ratio:.4f}x")
        out.append("")
    text = "\n".join(out) + "\n"
    sys.stdout.write(text)

    with open(os.path.join(args.results, "report.md"), "w") as f:
        f.write(text)
    if not rows:
        return 1 if mismatches else 0
    with open(os.path.join(args.results, "results.csv"), "w",
              newline="") as f:
        w = csv.writer(f)
        w.writerow(["op", "input", "size", "separator", "route", "mb_per_s",
                    "memcpy_mb_per_s", "answer", "agrees_with_library"])
        for key in sorted(rows):
            r = rows[key]
            copy = copy_of(copies, key)
            w.writerow(list(key) + [f"{r['mb_per_s']:.3f}",
                                    f"{copy:.3f}" if copy else "",
                                    r.get("answer"),
                                    {None: "", True: 1, False: 0}[
                                        r.get("agrees")]])
    with open(os.path.join(args.results, "results.json"), "w") as f:
        json.dump([dict(zip(["op", "input", "size", "separator", "route"],
                            key), memcpy_mb_per_s=copy_of(copies, key),
                        **rows[key]) for key in sorted(rows)], f, indent=1)
    with open(os.path.join(args.results, "growth.csv"), "w",
              newline="") as f:
        w = csv.writer(f)
        w.writerow(["route", "source_mb", "ms", "ms_per_mb", "mb_per_s"])
        for size_label, route, ms, rate in growth:
            mb = int(size_label[:-1])
            w.writerow([route, mb, f"{ms:.3f}", f"{ms / mb:.4f}",
                        f"{rate:.1f}"])
    write_chart_data(args.results, rows, copies, growth_by_route, size,
                     separators_of)
    return 1 if bad or mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
