#!/usr/bin/env python3
"""Turns the suite's raw figures into the tables, CSV/JSON and chart data.

Reads, from the results folder:
  vok_bench.json  Google Benchmark output of the C++ suite;
  answers.csv     every C++ route's answers next to the library's;
  python.json     the Python peers' figures and answers.
Writes there:
  results.csv, results.json  one row per benchmark, with agreement;
  growth.csv                 the replacement-growth figures;
  report.md                  the tables printed to standard output;
  chart-*.dat                the data that bench/chart.gp draws.
Exits 1 when a correct route's answer differs from the library's.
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
             "replaceall": "ReplaceAll", "replace": "Replace (first)"}
SIZE_BYTES = {"64K": 64 << 10, "1M": 1 << 20, "4M": 4 << 20,
              "16M": 16 << 20, "64M": 64 << 20}
SEP_SHOWN = {"comma": "','", "backslash": "'\\' 5C", "touten": "'、' 8141",
             "bar": "'|' 7C", "fb": "'fb'", "bs-fi": "'\\fI'",
             "bracket": "'[' 5B", "never": "'#' absent", "ab": "'ab'",
             "comma-ab": "',ab'", "a-b": "'a-b'", "a-fullB": "'Aｂ' 41 8261"}
# The separator kinds of the library, as the cases are chosen.
SEP_KIND = {"comma": 0, "backslash": 1, "touten": 1, "bar": 1, "fb": 3,
            "bs-fi": 2, "bracket": 1, "never": 0, "ab": 3, "comma-ab": 2,
            "a-b": 4, "a-fullB": 5}


def load(results):
    """Rows keyed by (op, input, size, separator, route)."""
    rows = {}
    with open(os.path.join(results, "vok_bench.json")) as f:
        bench = json.load(f)
    growth = []
    floors = {}
    for b in bench["benchmarks"]:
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
        if parts[0] == "growth":
            growth.append((parts[2], parts[4], b["real_time"],
                           b["bytes_per_second"] / 1e6))
            continue
        rows[key] = {"mb_per_s": b["bytes_per_second"] / 1e6}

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
    return rows, growth, floors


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


def peer_table(rows, floors, inputs, size, separators_of):
    lines = ["| input | separator (kind) | operation | vok MB/s | " +
             " | ".join(f"{r} MB/s (vok ratio)" for r in ROUTES[1:]) +
             " | host build floor MB/s |",
             "|" + "---|" * (5 + len(ROUTES) - 1)]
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
                lines.append(
                    f"| {name} | {SEP_SHOWN.get(sep, sep)} "
                    f"({SEP_KIND.get(sep, '?')}) | {OP_TITLES[op]} | "
                    f"**{fmt_rate(rate)}** | " + " | ".join(cells) +
                    f" | {fmt_rate(floor) if floor else ''} |")
    return lines


def size_table(rows, inputs, sizes, separators_of):
    lines = ["| input | separator | operation | " +
             " | ".join(f"{s}" for s in sizes) + " |",
             "|" + "---|" * (3 + len(sizes))]
    for name in inputs:
        for sep in separators_of[name]:
            for op in OPS:
                rates = [rows.get((op, name, s, sep, "vok")) for s in sizes]
                lines.append(f"| {name} | {SEP_SHOWN.get(sep, sep)} | "
                             f"{OP_TITLES[op]} | " + " | ".join(
                                 fmt_rate(r["mb_per_s"]) if r else "n/a"
                                 for r in rates) + " |")
    return lines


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


def write_chart_data(results, rows, growth_by_route, size, separators_of):
    """Files for bench/chart.gp: one row per bar group, one column per
    route, '-' where a route did not run."""

    def group_file(path, groups):
        with open(path, "w") as f:
            f.write("\t".join(["label"] + ROUTES) + "\n")
            for label, key in groups:
                values = []
                for route in ROUTES:
                    row = rows.get(key + (route,))
                    values.append(f"{row['mb_per_s']:.3f}" if row else "-")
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
    for name in ("trail", "csv", "mixed", "every"):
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
    args = parser.parse_args()

    rows, growth, floors = load(args.results)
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

    out = []
    out.append(f"## Real Japanese text (manpages-ja in CP932), {size}")
    out.append("")
    out.append("MB/s = 10^6 bytes of source per second. In brackets: vok's "
               "speed over the peer's (above 1: vok is faster). ≠: the "
               "peer's answer differs from the library's. n/a: the peer "
               "cannot fold case, or did not run. Host build floor: the stand-in "
               "host's REALBuildString of a string as long as the source, "
               "which every replacement result pays.")
    out.append("")
    out += peer_table(rows, floors, ["ja-man"], size, separators_of)
    out.append("")
    out.append(f"## Synthetic worst cases, {size}")
    out.append("")
    out += peer_table(rows, floors, [i for i in inputs if i != "ja-man"], size,
                      separators_of)
    out.append("")
    out.append("## vok MB/s against source size")
    out.append("")
    out += size_table(rows, inputs, sizes, separators_of)
    out.append("")
    out.append("## ReplaceAll growth: every ',' replaced by ',,'")
    out.append("")
    glines, growth_by_route = growth_table(growth)
    out += glines
    out.append("")
    bad, blind = disagreements(rows)
    out.append("## Agreement")
    out.append("")
    out.append("Blind peers that differ from the library (a separator byte "
               "found inside a double-byte character): " +
               (", ".join(f"{i} {SEP_SHOWN.get(s, s)}" for i, s in blind)
                or "none"))
    if bad:
        out.append("CORRECT ROUTES THAT DISAGREE: " + ", ".join(
            "/".join(k) for k in sorted(bad)))
    else:
        out.append("Every correct route (icu, py-str) agrees with the "
                   "library on every case it ran.")
    text = "\n".join(out) + "\n"
    sys.stdout.write(text)

    with open(os.path.join(args.results, "report.md"), "w") as f:
        f.write(text)
    with open(os.path.join(args.results, "results.csv"), "w",
              newline="") as f:
        w = csv.writer(f)
        w.writerow(["op", "input", "size", "separator", "route", "mb_per_s",
                    "answer", "agrees_with_library"])
        for key in sorted(rows):
            r = rows[key]
            w.writerow(list(key) + [f"{r['mb_per_s']:.3f}", r["answer"],
                                    {None: "", True: 1, False: 0}[
                                        r["agrees"]]])
    with open(os.path.join(args.results, "results.json"), "w") as f:
        json.dump([dict(zip(["op", "input", "size", "separator", "route"],
                            key), **rows[key]) for key in sorted(rows)],
                  f, indent=1)
    with open(os.path.join(args.results, "growth.csv"), "w",
              newline="") as f:
        w = csv.writer(f)
        w.writerow(["route", "source_mb", "ms", "ms_per_mb", "mb_per_s"])
        for size_label, route, ms, rate in growth:
            mb = int(size_label[:-1])
            w.writerow([route, mb, f"{ms:.3f}", f"{ms / mb:.4f}",
                        f"{rate:.1f}"])
    write_chart_data(args.results, rows, growth_by_route, size,
                     separators_of)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
