#!/usr/bin/env python3
"""Two builds of the Python module side by side in one process: the
module file of each (vokstr/_vokstr.abi3.so) loaded from its own path,
each job's rounds interleaved between them, on the CSV of
bench/python_api.py (built there, or read from --csv).

    python3 bench/python_against.py BEFORE.so AFTER.so [--size-mb 100]
        [--csv FILE] [--rounds 5]

Each line: the job, the best seconds of each build, before / after
(above 1: the second build is faster) and each build's ratio to a memmove
of the same bytes into a kept buffer. Every result is checked equal
between the builds first; a job whose results differ says so instead.
Below split, rows and columns, the route Python users take for the same
result (bytes.split; per line; columns through zip; csv.reader over the
decoded text, in two rounds: it is slow), timed in the same run right
after the builds, the collector off likewise, once checked equal to the
second build's result: a route that differs is reported as wrong, with
no time.
"""

import argparse
import csv
import ctypes
import gc
import importlib.machinery
import importlib.util
import io
import os
import pathlib
import sys
import time


def load(path, alias):
    loader = importlib.machinery.ExtensionFileLoader("_vokstr", path)
    found = importlib.util.spec_from_file_location("_vokstr", path,
                                                   loader=loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    module.__alias__ = alias
    return module


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--size-mb", type=float, default=100)
    ap.add_argument("--csv")
    ap.add_argument("--rounds", type=int, default=5)
    args = ap.parse_args()
    if args.csv:
        data = pathlib.Path(args.csv).read_bytes()
    else:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import python_api  # noqa: E402 (its CSV builder)
        data = python_api.build_csv(int(args.size_mb * 1e6))
    mods = [load(args.before, "before"), load(args.after, "after")]
    jobs = {
        "split": lambda m: m.split(data, b","),
        "split LF": lambda m: m.split(data, b"\n"),
        "rows": lambda m: m.rows(data, b","),
        "columns": lambda m: m.columns(data, b","),
        "replace , by ;": lambda m: m.replace(data, b",", b";"),
        "count ,": lambda m: m.count(data, b","),
    }
    def lines():
        cut = data.split(b"\n")
        return cut[:-1] if cut[-1] == b"" else cut

    def by_line():
        return [line.split(b",") for line in lines()]

    # The routes users take today, with what each is checked against.
    routes = {
        "split": [("bytes.split", lambda: data.split(b","), None)],
        "rows": [("bytes.split per line", by_line, None),
                 ("csv.reader, decoded", lambda: list(csv.reader(
                     io.StringIO(data.decode("cp932"), newline=""))),
                  lambda rows: [[f.decode("cp932") for f in row]
                                for row in rows])],
        "columns": [("zip of bytes.split per line",
                     lambda: [list(c) for c in zip(*by_line())], None)],
    }
    # memcpy of the same bytes into a kept buffer, the ratios' reference.
    kept = ctypes.create_string_buffer(len(data))
    copy = float("inf")
    for _ in range(args.rounds * 4):
        t0 = time.perf_counter()
        ctypes.memmove(kept, data, len(data))
        copy = min(copy, time.perf_counter() - t0)
    print(f"# {len(data)} bytes, best of {args.rounds} rounds, "
          f"builds interleaved, the cyclic collector off while timed; "
          f"memmove {copy:.4f} s")
    for name, job in jobs.items():
        if not all(hasattr(m, name.split()[0]) for m in mods):
            print(f"{name:16} not in both builds")
            continue
        results = [job(m) for m in mods]
        if results[0] != results[1]:
            print(f"{name:16} the builds' results differ")
            continue
        timed = []
        for route, run, expect in routes.get(name, []):
            want = expect(results[1]) if expect else results[1]
            if run() != want:
                print(f"  {route:30} wrong: its result differs")
            else:
                timed.append((route, run))
            del want
        del results
        best = [float("inf")] * 2
        for _ in range(args.rounds):
            for k, m in enumerate(mods):
                gc.collect()
                gc.disable()
                t0 = time.perf_counter()
                result = job(m)
                seconds = time.perf_counter() - t0
                gc.enable()
                del result
                best[k] = min(best[k], seconds)
        print(f"{name:16} before {best[0]:.4f} s  after {best[1]:.4f} s  "
              f"before/after {best[0] / best[1]:.2f}  memmove/job "
              f"{copy / best[0]:.3f} -> {copy / best[1]:.3f}")
        for route, run in timed:
            # csv.reader takes seconds a round: two rounds are enough.
            rounds = 2 if route.startswith("csv") else args.rounds
            seconds = float("inf")
            for _ in range(rounds):
                gc.collect()
                gc.disable()
                t0 = time.perf_counter()
                result = run()
                seconds = min(seconds, time.perf_counter() - t0)
                gc.enable()
                del result
            print(f"  {route:30} {seconds:.4f} s  route/after "
                  f"{seconds / best[1]:.2f}")


if __name__ == "__main__":
    main()
