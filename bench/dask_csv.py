"""The Dask example (python/examples/dask_columns.py) on a large CP932
CSV with quoted line ends: its column checked against one sequential
reading (csv_reader), and timed on local clusters of 1 and N worker
processes (the cluster's start not counted), interleaved.

    python3 bench/dask_csv.py [--size BYTES] [--workers N] [--runs R]

With the module installed (scripts/python_venv.sh DIR, then
DIR/venv/bin/python -P bench/dask_csv.py). The file is built under /tmp
and removed after.
"""

import argparse
import hashlib
import importlib.util
import os
import pathlib
import sys
import tempfile
import time

import vokstr

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from python_csv import build_csv  # noqa: E402


def load_example():
    path = HERE.parent / "python" / "examples" / "dask_columns.py"
    found = importlib.util.spec_from_file_location("dask_columns", path)
    example = importlib.util.module_from_spec(found)
    found.loader.exec_module(example)
    return example


def digest(cells):
    h = hashlib.sha256()
    for cell in cells:
        h.update(b"-" if cell is None else len(cell).to_bytes(4, "little"))
        h.update(cell or b"")
    return len(cells), h.hexdigest()


def sequential(path, index):
    with open(path, "rb") as f:
        return digest([r[index] if index < len(r) else None
                       for r in vokstr.csv_reader(f, block_size=1 << 20)])


def main():
    from distributed import Client, LocalCluster

    ap = argparse.ArgumentParser()
    ap.add_argument("--size", type=int, default=1 << 30)
    ap.add_argument("--workers", type=int, default=8)
    ap.add_argument("--runs", type=int, default=2)
    ap.add_argument("--column", type=int, default=6)
    args = ap.parse_args()
    example = load_example()
    fd, path = tempfile.mkstemp(suffix=".csv", dir="/tmp")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(build_csv(args.size))
        size = os.path.getsize(path)
        t = time.perf_counter()
        truth = sequential(path, args.column - 1)
        print(f"{size} bytes, {truth[0]} records; one sequential csv_reader "
              f"reading: {time.perf_counter() - t:.2f} s", flush=True)
        clusters = {}
        for n in (1, args.workers):
            clusters[n] = LocalCluster(n_workers=n, threads_per_worker=1,
                                       dashboard_address=None)
        best = {}
        try:
            for _ in range(args.runs):
                for n, cluster in clusters.items():
                    with Client(cluster):
                        t = time.perf_counter()
                        cells = example.csv_column(path, args.column,
                                                   header=False, workers=n)
                        took = time.perf_counter() - t
                    got = digest(cells)
                    del cells
                    if got != truth:
                        print(f"{n} workers: WRONG ({got[0]} records)")
                        return 1
                    best[n] = min(best.get(n, took), took)
                    print(f"{n} workers: {took:.2f} s", flush=True)
        finally:
            for cluster in clusters.values():
                cluster.close()
        one, many = best[1], best[args.workers]
        print(f"best: 1 worker {one:.2f} s, {args.workers} workers "
              f"{many:.2f} s: {one / many:.2f}x; load {os.getloadavg()[0]:.1f}")
        return 0
    finally:
        os.unlink(path)


if __name__ == "__main__":
    sys.exit(main())
