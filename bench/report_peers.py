"""The C++ suite and the Python peers: their figures read in, the library
beside every peer and the blind limit, vok against source size, agreement,
the worst ratios, and results.csv/json."""

import csv
import json
import os

from report_common import (CORRECT, OP_TITLES, OPS, ROUTES, SEP_SEARCH,
                           copy_of, fmt_rate, limit, rate_cell, shown, table)

BLIND = ("blind-bytes", "blind-runs")


def load(results):
    """Rows keyed by (op, input, size, separator, route), each with its
    answer and agreement; the host-build floors and the copy limits by
    (input, size) and by row; the short-call rates by (job, route)."""
    rows, floors, copies, shorts = {}, {}, {}, {}
    path = os.path.join(results, "vok_bench.json")
    if not os.path.exists(path):
        return rows, floors, copies, shorts
    with open(path) as f:
        bench = json.load(f)
    for b in bench["benchmarks"]:
        parts = b["name"].split("/")
        if b.get("error_occurred") or len(parts) < 5:
            continue
        key = tuple(parts[:5])
        if parts[0] == "hostbuild":
            floors[(parts[1], parts[2])] = b["bytes_per_second"] / 1e6
        elif parts[0] == "short":
            shorts[(parts[1], parts[4])] = b["items_per_second"]
        else:
            rows[key] = {"mb_per_s": b["bytes_per_second"] / 1e6}
            # The copy limit timed in the same loop as the job.
            if "memcpy_mb_per_s" in b:
                copies[key] = b["memcpy_mb_per_s"]
                copies.setdefault((parts[1], parts[2]), copies[key])

    library, answers = {}, {}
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
        mine, theirs = library.get(key[:4]), answers.get(key)
        row["answer"] = theirs
        row["agrees"] = None if mine is None or theirs is None \
            else mine == theirs
    return rows, floors, copies, shorts


def cell(rows, key, vok_rate):
    """A peer's MB/s, vok's speed over it in brackets, ≠ where it answers
    otherwise than the library."""
    row = rows.get(key)
    if row is None:
        return "n/a"
    text = fmt_rate(row["mb_per_s"])
    if vok_rate:
        text += f" ({vok_rate / row['mb_per_s']:.2f}x)"
    return text + (" ≠" if row["agrees"] is False else "")


def blind_key(rows, op, name, size, sep):
    """ReplaceAll's blind limit: the faster of its two loops."""
    found = [(rows[k]["mb_per_s"], k) for k in
             ((op, name, size, sep, r) for r in BLIND) if k in rows]
    return max(found)[1] if op == "replaceall" and found else None


def peer_table(rows, floors, copies, inputs, size, separators_of):
    heads = ["input", "separator (search)", "operation", "memcpy MB/s",
             "vok MB/s", "vok / memcpy"] + \
        [f"{r} MB/s (vok ratio)" for r in ROUTES[1:]] + \
        ["blind limit MB/s (vok ratio)", "host build floor MB/s"]
    body = []
    for name in inputs:
        for sep in separators_of[name]:
            for op in OPS:
                vok = rows.get((op, name, size, sep, "vok"))
                if vok is None:
                    continue
                rate = vok["mb_per_s"]
                blind = blind_key(rows, op, name, size, sep)
                # Only the replacements hand back a result as long as the
                # source, which the host must copy.
                floor = floors.get((name, size)) \
                    if op in ("replaceall", "replace") else None
                copy = copy_of(copies, (op, name, size, sep, "vok"))
                body.append(
                    [name, f"{shown(sep)} ({SEP_SEARCH.get(sep, '-')})",
                     OP_TITLES[op], fmt_rate(copy), f"**{fmt_rate(rate)}**",
                     limit(rate, copy)] +
                    [cell(rows, (op, name, size, sep, r), rate)
                     for r in ROUTES[1:]] +
                    [cell(rows, blind, rate) if blind else "",
                     fmt_rate(floor) if floor else ""])
    return table(heads, body)


def size_table(rows, copies, inputs, sizes, separators_of):
    body = [[name, shown(sep), OP_TITLES[op]] +
            [rate_cell(rows, copies, (op, name, size, sep, "vok"))
             for size in sizes]
            for name in inputs for sep in separators_of[name] for op in OPS]
    return table(["input", "separator", "operation"] +
                 [f"{s} MB/s (/ memcpy)" for s in sizes], body)


def disagreements(rows):
    """The correct routes' answers that differ from the library's, and the
    cases where a blind route's do."""
    bad = [k for k, r in rows.items()
           if k[4] in CORRECT and r["agrees"] is False]
    blind = sorted({(k[1], k[3]) for k, r in rows.items()
                    if k[4] not in CORRECT and r["agrees"] is False})
    return bad, blind


def agreement_lines(rows):
    bad, blind = disagreements(rows)
    lines = ["Blind peers that differ from the library (a separator byte "
             "found inside a double-byte character): " +
             (", ".join(f"{i} {shown(s)}" for i, s in blind) or "none")]
    if bad:
        lines.append("CORRECT ROUTES THAT DISAGREE: " +
                     ", ".join("/".join(k) for k in sorted(bad)))
    else:
        lines.append("Every correct route (icu, py-str) agrees with the "
                     "library on every case it ran.")
    return lines, bool(bad)


def worst_lines(rows, copies, size, count=5):
    ratios = sorted((r["mb_per_s"] / copy_of(copies, key), key)
                    for key, r in rows.items()
                    if key[4] == "vok" and key[2] == size and
                    copy_of(copies, key))
    return [f"- {OP_TITLES[key[0]]} on {key[1]} {shown(key[3])}: "
            f"{ratio:.4f}x" for ratio, key in ratios[:count]]


def write_results(results, rows, copies):
    """results.csv and results.json: one row per benchmark."""
    with open(os.path.join(results, "results.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["op", "input", "size", "separator", "route", "mb_per_s",
                    "memcpy_mb_per_s", "answer", "agrees_with_library"])
        for key in sorted(rows):
            r, copy = rows[key], copy_of(copies, key)
            w.writerow(list(key) + [f"{r['mb_per_s']:.3f}",
                                    f"{copy:.3f}" if copy else "",
                                    r.get("answer"),
                                    {None: "", True: 1, False: 0}[
                                        r.get("agrees")]])
    with open(os.path.join(results, "results.json"), "w") as f:
        json.dump([dict(zip(["op", "input", "size", "separator", "route"],
                            key), memcpy_mb_per_s=copy_of(copies, key),
                        **rows[key]) for key in sorted(rows)], f, indent=1)
