#!/usr/bin/env python3
"""vokstr's CSV functions against the routes a Python user has today.

Builds a CP932 CSV of about --size bytes under build/bench/csv (fixed
seed): three records in four hold quoted fields (with commas, doubled
quotes, CR LF inside the quotes), names in kanji whose second byte is 5C
or 7C, plain numbers; records end in CR LF. Then, in one run, each route
checked first (a route whose records differ from csv.reader over the
cp932 text gets no time) and timed interleaved, best of --runs:

  memcpy          bytes(bytearray(data)): the copy of the same bytes
  csv_rows        vokstr.csv_rows(data)
  csv cp932       csv.reader over data.decode('cp932'), each field
                  encoded back
  csv latin-1     the same over a latin-1 decode (byte-transparent, right
                  for a ',' separator)
  read_csv        vokstr.read_csv(file)
  read_csv str    vokstr.read_csv(file, decode=True): str cells, checked
                  equal to pandas' frame
  pandas cp932    pandas.read_csv(file, encoding='cp932', dtype=str,
                  keep_default_na=False) (quoting on, as by default)

and the ratios the issue asks for. With --stream-gb N, csv_reader also
reads a file of N GB (the CSV repeated) in a child process, which
reports its peak resident memory against the same process before the
read. Run with GLIBC_TUNABLES=glibc.cpu.x86_rep_movsb_threshold=0xffffffffffff
(see the toolchain notes).
"""

import argparse
import csv
import gc
import io
import os
import random
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Kanji whose second byte is 5C (表 ソ 能 予) or 7C (ポ 倍 施 怖), and others.
KANJI = "表ソ能予ポ倍施怖東京大阪田中佐藤花子十日町新潟県"
WORDS = ["表計算", "ソフト", "能力", "ポイント", "予定表", "Tokyo", "abc",
         "ﾊﾝｶｸ", "①", "データ"]


def build_csv(size, seed=41):
    rng = random.Random(seed)
    w = rng.choice

    def name():
        return "".join(rng.choice(KANJI) for _ in range(rng.randint(2, 5)))

    pool = []
    for i in range(20000):
        plain = [str(i), name(), w(WORDS), str(i * 37 % 100000)]
        if i % 4 == 3:
            fields = plain + [w(WORDS), str(i % 7)]
        else:
            fields = plain + [
                f'"{w(WORDS)}, {name()}"',
                f'"({i % 9}) ""{w(WORDS)}"" {name()}"' if i % 2 else
                f'"{name()}\r\n{w(WORDS)}"']
        pool.append((",".join(fields) + "\r\n").encode("cp932"))
    out = []
    total = 0
    while total < size:
        chunk = b"".join(rng.choices(pool, k=5000))
        out.append(chunk)
        total += len(chunk)
    return b"".join(out)


def best_time(fn, runs):
    best = None
    for _ in range(runs):
        gc.collect()
        start = time.perf_counter()
        result = fn()
        took = time.perf_counter() - start
        result = None
        best = took if best is None else min(best, took)
    return best


def csv_cp932(data):
    text = data.decode("cp932")
    return [[f.encode("cp932") for f in row]
            for row in csv.reader(io.StringIO(text, newline=""))]


def csv_latin1(data):
    text = data.decode("latin-1")
    return [[f.encode("latin-1") for f in row]
            for row in csv.reader(io.StringIO(text, newline=""))]


# The peak from /proc (VmHWM, in kB): ru_maxrss keeps the parent's peak
# across fork and exec.
STREAM_CHILD = r"""
import sys, vokstr
def status(key):
    with open('/proc/self/status') as f:
        return next(int(l.split()[1]) for l in f if l.startswith(key))
path = sys.argv[1]
before = status('VmHWM:')
records = 0
with open(path, 'rb') as f:
    for row in vokstr.csv_reader(f):
        records += 1
print(records, before, status('VmHWM:'))
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--size", type=int, default=100_000_000)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--stream-gb", type=float, default=0)
    args = ap.parse_args()
    import vokstr
    import pandas

    folder = os.path.join(ROOT, "build", "bench", "csv")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"records_{args.size}.csv")
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(build_csv(args.size))
    with open(path, "rb") as f:
        data = f.read()
    print(f"{len(data):,} bytes, vokstr {vokstr.__version__} "
          f"({vokstr._vokstr.kernel()}), python {sys.version.split()[0]}, "
          f"pandas {pandas.__version__}, GLIBC_TUNABLES="
          f"{os.environ.get('GLIBC_TUNABLES', '')}", flush=True)

    truth = csv_cp932(data)
    print(f"{len(truth):,} records", flush=True)
    routes = {
        "memcpy": lambda: bytes(bytearray(data)),
        "csv_rows": lambda: vokstr.csv_rows(data),
        "csv cp932": lambda: csv_cp932(data),
        "csv latin-1": lambda: csv_latin1(data),
        "read_csv": lambda: vokstr.read_csv(io.BytesIO(data)),
        "read_csv str": lambda: vokstr.read_csv(io.BytesIO(data),
                                                decode=True),
        "pandas cp932": lambda: pandas.read_csv(
            io.BytesIO(data), encoding="cp932", dtype=str,
            keep_default_na=False),
    }
    # Each route checked once against the truth before it is timed.
    width = max(len(r) for r in truth)
    frame_truth = [[r[c] if c < len(r) else None for r in truth[1:]]
                   for c in range(width)]
    checks = {
        "memcpy": lambda out: out == data,
        "csv_rows": lambda out: out == truth,
        "csv cp932": lambda out: out == truth,
        "csv latin-1": lambda out: out == truth,
        "read_csv": lambda out: [list(out[c]) for c in out.columns]
        == frame_truth,
        "read_csv str": lambda out: [[v.encode("cp932") for v in out[c]]
                                     for c in out.columns] == frame_truth,
        "pandas cp932": lambda out: [[v.encode("cp932") for v in out[c]]
                                     for c in out.columns] == frame_truth,
    }
    ok = {}
    for route, fn in routes.items():
        ok[route] = checks[route](fn())
        if not ok[route]:
            print(f"  {route}: differs from csv.reader over the cp932 text")
    del truth, frame_truth
    times = {r: [] for r in routes}
    for _ in range(args.runs):  # interleaved
        for route, fn in routes.items():
            if ok[route]:
                times[route].append(best_time(fn, 1))
    best = {r: min(t) for r, t in times.items() if t}
    for route in routes:
        shown = f"{best[route]:8.3f} s" if route in best else "  failed"
        print(f"  {route:14} {shown}")

    def ratio(slow, fast, target):
        if slow in best and fast in best:
            r = best[slow] / best[fast]
            verdict = "met" if r >= target else "NOT met"
            print(f"  {fast} vs {slow}: {r:.2f}x (target {target}x: {verdict})")
        else:
            print(f"  {fast} vs {slow}: failed")

    ratio("csv cp932", "csv_rows", 8)
    ratio("csv latin-1", "csv_rows", 3)
    ratio("pandas cp932", "read_csv", 3)
    ratio("pandas cp932", "read_csv str", 2)
    if "memcpy" in best and "csv_rows" in best:
        print(f"  csv_rows takes {best['csv_rows'] / best['memcpy']:.1f}x "
              "the copy of the same bytes")

    if args.stream_gb:
        big = os.path.join(folder, f"records_{args.stream_gb}gb.csv")
        if not os.path.exists(big):
            with open(big, "wb") as f:
                written = 0
                while written < args.stream_gb * 1e9:
                    f.write(data)
                    written += len(data)
        out = subprocess.run([sys.executable, "-c", STREAM_CHILD, big],
                             capture_output=True, text=True, check=True)
        records, before, peak = map(int, out.stdout.split())
        print(f"  csv_reader over {os.path.getsize(big):,} bytes: "
              f"{records:,} records, peak RSS {peak / 1024:.1f} MB "
              f"({before / 1024:.1f} MB before reading; target < 64 MB + "
              f"the 16 MiB record limit: "
              f"{'met' if peak < (64 + 16) * 1024 else 'NOT met'})")


if __name__ == "__main__":
    main()
