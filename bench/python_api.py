#!/usr/bin/env python3
"""The Python module against the routes Python users have, on one CP932 CSV.

Builds a CSV (deterministic: kanji whose second byte is 0x5C such as 表 ソ
or 0x7C such as ポ, Windows paths with backslashes, codes that encoding
changes such as FA5C), then times each route once it has been checked
equal to the cp932 reference (decode, work on str). A route that differs is
reported as wrong, with no time. Ratios are in-run: each route's best time
against the module's.

    python3 bench/python_api.py [--size-mb 100] [--dir DIR] [--json OUT]

Run it with the wheel installed (scripts/python_bench.sh does).
"""

import argparse
import csv
import gc
import io
import json
import os
import pathlib
import random
import sys
import tempfile
import time

import vokstr

try:
    import numpy
except ImportError:
    numpy = None
try:
    import pandas
except ImportError:
    pandas = None

SEP = b","
SEP_STR = ","

# Kanji and katakana, among them the ones whose second byte fools bytes
# methods: 表 ソ 能 十 予 申 構 貼 (5C), ポ 掛 弓 芸 鋼 (7C).
KANJI = ("表示能十予申構貼暴禄ソポ掛弓芸鋼旨竹倒日本東京大阪名古屋京都横浜神戸"
         "札幌山田佐藤鈴木高橋田中渡辺伊藤中村小林加藤吉田松本井上木村清水森池"
         "橋本石川前田藤田後藤岡田長谷川近藤坂本遠藤青木西村福田太田三浦原")
WORDS = ["ソフトウェア", "ポイント", "サービス", "データ", "テーブル", "表示",
         "予定表", "申込書", "構成", "能力", "十分", "ポスト", "ソース", "ﾃｽﾄ",
         "ｿﾌﾄ", "会議", "報告"]
# Codes that decode and encode to other bytes (the NEC and IBM duplicates):
# FA5C comes back as ED40.
CHANGED_BY_ENCODING = [b"\xfa\x5c", b"\xfa\x7c", b"\xfb\x5c", b"\xed\x5c"]


def _name(rng):
    return "".join(rng.choice(KANJI) for _ in range(rng.randint(2, 4)))


def _note(rng):
    words = rng.choices(WORDS, k=rng.randint(1, 4))
    return "・".join(words) + rng.choice(["", "@", "[済]", "|重要", "＼"])


def build_csv(size, seed=33):
    """About `size` bytes of CSV lines: id, name, path, code, note, amount.
    Fields come from pools drawn once, lines from the pools."""
    rng = random.Random(seed)
    names = [_name(rng).encode("cp932") for _ in range(4000)]
    paths = [("C:\\Users\\" + _name(rng) + "\\" + rng.choice(WORDS) + "\\"
              + rng.choice(WORDS) + f"\\file{k}.txt").encode("cp932")
             for k in range(4000)]
    codes = [("".join(rng.choices("ABCDEFGHJKLMNPQRSTUVWXYZ", k=2)) + "-"
              + str(rng.randint(100, 999))).encode() for _ in range(1000)]
    notes = [_note(rng).encode("cp932") for _ in range(4000)]
    notes += [rng.choice(CHANGED_BY_ENCODING) + n for n in notes[:40]]
    out = []
    total = 0
    line_no = 0
    while total < size:
        batch = 10000
        cols = (rng.choices(names, k=batch), rng.choices(paths, k=batch),
                rng.choices(codes, k=batch), rng.choices(notes, k=batch))
        for k in range(batch):
            line_no += 1
            line = b",".join((str(line_no).encode(), cols[0][k], cols[1][k],
                              cols[2][k], cols[3][k],
                              str(line_no * 37 % 100000).encode()))
            out.append(line)
            total += len(line) + 1
            if total >= size:
                break
    return b"\n".join(out) + b"\n"


def best_time(fn, budget=4.0, most=3):
    """The best of up to `most` runs (one when a run takes past `budget`
    seconds), and the last result."""
    best = None
    result = None
    for _ in range(most):
        result = None
        gc.collect()
        start = time.perf_counter()
        result = fn()
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
        if took > budget:
            break
    return best, result


def decoded_rows(rows):
    return [[f.decode("cp932") for f in row] for row in rows]


def bytes_kept(rows, data):
    """The fields rebuilt into the file give its bytes back."""
    return b"\n".join(SEP.join(row) for row in rows) + b"\n" == data


def byte_differences(a, b):
    if len(a) != len(b):
        return None
    if numpy is None:
        return sum(x != y for x, y in zip(a, b))
    return int(numpy.count_nonzero(numpy.frombuffer(a, numpy.uint8)
                                   != numpy.frombuffer(b, numpy.uint8)))


class Report:
    def __init__(self):
        self.rows = []

    def add(self, job, route, seconds, note=""):
        self.rows.append({"job": job, "route": route, "seconds": seconds,
                          "note": note})
        shown = "wrong" if seconds is None else f"{seconds:8.3f} s"
        print(f"  {job:8} {route:34} {shown:>10}  {note}", flush=True)

    def time(self, job, route):
        return next(r["seconds"] for r in self.rows
                    if r["job"] == job and r["route"] == route)


def run_route(report, job, route, fn, check, note=lambda result: ""):
    """Runs `fn` once to check it, then times it; a wrong route gets no
    time."""
    result = fn()
    ok = check(result)
    extra = note(result) if ok else ""
    result = None
    if not ok:
        report.add(job, route, None, "differs from the cp932 reference")
        return
    seconds, result = best_time(fn)
    result = None
    report.add(job, route, seconds, extra)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--size-mb", type=float, default=100)
    ap.add_argument("--dir", default=tempfile.gettempdir(),
                    help="where the CSV is kept (built when missing)")
    ap.add_argument("--json", help="write the figures here")
    args = ap.parse_args()

    size = int(args.size_mb * 1e6)
    path = pathlib.Path(args.dir) / f"vokstr_bench_{size}.csv"
    if not path.exists():
        print(f"building {path} ...", flush=True)
        path.write_bytes(build_csv(size))
    data = path.read_bytes()
    print(f"vokstr {vokstr.__version__} ({vokstr.kernel()}) from "
          f"{vokstr.__file__}\nPython {sys.version.split()[0]}; "
          f"GLIBC_TUNABLES={os.environ.get('GLIBC_TUNABLES', '')}")

    # The reference: decode, work on str.
    text = data.decode("cp932")
    ref_rows = [line.split(SEP_STR) for line in text.split("\n")[:-1]]
    ref_cols = [list(col) for col in zip(*ref_rows)]
    assert all(len(r) == len(ref_cols) for r in ref_rows)
    print(f"{len(data):,} bytes, {len(ref_rows):,} lines, "
          f"{len(ref_cols)} fields a line")
    report = Report()

    def rows_check(rows):
        return decoded_rows(rows) == ref_rows

    def kept(rows):
        if bytes_kept(rows, data):
            return "bytes kept"
        changed = sum(a != b for a, b in zip(rows, vokstr.rows(data, SEP)))
        return f"bytes changed on {changed:,} lines"

    print("cut into fields at ','")
    run_route(report, "fields", "decode+split+encode",
              lambda: [[f.encode("cp932") for f in line.split(SEP_STR)]
                       for line in data.decode("cp932").split("\n")[:-1]],
              rows_check, kept)
    run_route(report, "fields", "decode+split",
              lambda: [line.split(SEP_STR)
                       for line in data.decode("cp932").split("\n")[:-1]],
              lambda rows: rows == ref_rows)
    run_route(report, "fields", "bytes.split per line",
              lambda: [line.split(SEP) for line in data.split(b"\n")[:-1]],
              rows_check, kept)
    if pandas is not None:
        run_route(report, "fields", "pandas read_csv cp932",
                  lambda: pandas.read_csv(
                      io.BytesIO(data), sep=SEP_STR, header=None,
                      encoding="cp932", dtype=str, na_filter=False,
                      quoting=csv.QUOTE_NONE),
                  lambda df: [df[c].tolist() for c in df.columns] == ref_cols)
    run_route(report, "fields", "vokstr.rows",
              lambda: vokstr.rows(data, SEP), rows_check, kept)
    run_route(report, "fields", "vokstr.columns",
              lambda: vokstr.columns(data, SEP),
              lambda cols: [[f.decode("cp932") for f in col]
                            for col in cols] == ref_cols,
              lambda cols: "bytes kept" if bytes_kept(zip(*cols), data)
              else "bytes changed")
    ref_rows = ref_cols = None

    print("offsets of ','")
    ref_offsets = []
    at = 0
    for line in text.split("\n")[:-1]:
        for field in line.split(SEP_STR)[:-1]:
            at += len(field.encode("cp932"))
            ref_offsets.append(at)
            at += 1
        at += len(line.split(SEP_STR)[-1].encode("cp932")) + 1
    run_route(report, "offsets", "decode",
              lambda: data.decode("cp932"), lambda t: t == text)
    run_route(report, "offsets", "vokstr.find_all",
              lambda: vokstr.find_all(data, SEP),
              lambda found: found.tolist() == ref_offsets)
    ref_offsets = None

    print("replace '\\' by '/'")
    ref_replaced = text.replace("\\", "/")
    backslashes = text.count("\\")

    def replaced_check(out):
        try:
            return out.decode("cp932") == ref_replaced
        except UnicodeDecodeError:
            return False

    def changed_beyond(out):
        diff = byte_differences(out, data)
        if diff is None:
            return ""
        extra = diff - backslashes
        return "bytes kept" if extra == 0 else f"{extra:,} other bytes changed"

    run_route(report, "replace", "decode+replace+encode",
              lambda: data.decode("cp932").replace("\\", "/").encode("cp932"),
              replaced_check, changed_beyond)
    run_route(report, "replace", "bytes.replace",
              lambda: data.replace(b"\\", b"/"), replaced_check)
    run_route(report, "replace", "vokstr.replace",
              lambda: vokstr.replace(data, b"\\", b"/"), replaced_check,
              changed_beyond)
    wrong = byte_differences(data.replace(b"\\", b"/"),
                             vokstr.replace(data, b"\\", b"/"))
    print(f"  (bytes.replace corrupts {wrong:,} bytes)")
    ref_replaced = None

    print("count ','")
    commas = text.count(SEP_STR)
    run_route(report, "count", "decode",
              lambda: data.decode("cp932"), lambda t: t == text)
    run_route(report, "count", "decode+count",
              lambda: data.decode("cp932").count(SEP_STR),
              lambda n: n == commas)
    run_route(report, "count", "bytes.count",
              lambda: data.count(SEP), lambda n: n == commas)
    run_route(report, "count", "vokstr.count",
              lambda: vokstr.count(data, SEP), lambda n: n == commas)

    print("'|' as a separator (a second byte of ポ)")
    bar_rows = vokstr.rows(data, b"|")
    split_rows = [line.split(b"|") for line in data.split(b"\n")[:-1]]
    bad = sum(a != b for a, b in zip(bar_rows, split_rows))
    print(f"  bytes.split(b'|') per line differs on {bad:,} of "
          f"{len(split_rows):,} lines")
    bar_rows = split_rows = None

    print("\nratios (in this run)")
    targets = []

    def ratio(job, slow, fast, target=None):
        s, f = report.time(job, slow), report.time(job, fast)
        if s is None or f is None:
            print(f"  {fast} against {slow}: no figure (a route is wrong)")
            targets.append((fast, slow, None, target, False))
            return
        r = s / f
        met = target is None or r >= target
        mark = "" if target is None else f"  (target {target}x: " + (
            "met)" if met else "NOT met)")
        print(f"  {fast} {r:6.1f}x faster than {slow}{mark}")
        targets.append((fast, slow, r, target, met))

    ratio("fields", "decode+split+encode", "vokstr.columns", 10)
    ratio("fields", "bytes.split per line", "vokstr.columns", 3.5)
    ratio("fields", "decode+split", "vokstr.columns")
    if pandas is not None:
        ratio("fields", "pandas read_csv cp932", "vokstr.columns")
    ratio("fields", "decode+split+encode", "vokstr.rows")
    ratio("fields", "bytes.split per line", "vokstr.rows")
    ratio("offsets", "decode", "vokstr.find_all")
    ratio("replace", "decode+replace+encode", "vokstr.replace", 6)
    ratio("count", "decode", "vokstr.count", 50)
    ratio("count", "bytes.count", "vokstr.count")

    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(
            {"bytes": len(data), "routes": report.rows,
             "ratios": [{"route": f, "against": s, "ratio": r, "target": t,
                         "met": m} for f, s, r, t, m in targets]}, indent=1))
    return 0 if all(m for *_, m in targets) else 1


if __name__ == "__main__":
    sys.exit(main())
