"""One column of a large cp932 CSV with Dask, one vokstr call per byte
range.

The ranges start at exact record starts: where a reading of the file from
its first byte starts a record, so a quoted field that holds line ends is
never cut, and the ranges' records, in order, are the file's. The workers
summarize the blocks (vokstr.csv_scan_block, what each does to the
reader's state), and the summaries, combined in order
(vokstr.csv_block_starts), give the starts. Columns are numbered from 1, as vokhost cut -f
numbers them, or named by the header row.

Each task reads its range from the file (every worker must see it at the
same path) and returns its column as one pickled list: one frame for the
scheduler, where a list of bytes would be sent as a frame per field.

    python3 dask_columns.py FILE COLUMN [SEP] [WORKERS]

COLUMN is a number from 1 or, with the file's first record as its header,
a name (in the terminal's encoding, encoded to cp932 here).
"""

import mmap
import os
import pickle
import sys

import dask

import vokstr

# A task of 32 MiB reads and cuts for about a tenth of a second, far more
# than the few milliseconds a task costs the scheduler; two tasks a worker
# even out a slow one; 128 MiB at most bounds what a worker holds (the
# range and its cells, a few times the range).
MIN_BLOCK = 32 << 20
MAX_BLOCK = 128 << 20
TASKS_PER_WORKER = 2


def block_size_for(size, workers):
    """The size of the ranges for a file of `size` bytes on `workers`."""
    share = -(-size // (workers * TASKS_PER_WORKER))
    return min(MAX_BLOCK, max(MIN_BLOCK, share))


def scan_block(path, begin, end, sep):
    """The summary of the file's block [begin, end) for
    vokstr.csv_block_starts (a small tuple)."""
    with open(path, "rb") as f, \
            mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as whole:
        return vokstr.csv_scan_block(whole, begin, end, sep)


def record_ranges(path, sep=b",", block_size=MIN_BLOCK):
    """The file cut into byte ranges [start, end) at exact record starts,
    about block_size bytes each; none is empty. The blocks are scanned on
    the current Dask scheduler, each on its own, and their summaries
    combined in order."""
    size = os.path.getsize(path)
    if size == 0:
        return []
    scans = [
        dask.delayed(scan_block)(path, cut, min(cut + block_size, size), sep)
        for cut in range(0, size, block_size)
    ]
    starts = vokstr.csv_block_starts(dask.compute(*scans), size)
    bounds = sorted(set(starts) | {size})
    return list(zip(bounds, bounds[1:]))


def range_column(path, start, end, sep, index, skip):
    """Column `index` (from 0) of the records in [start, end) of the file,
    the first `skip` left out, pickled: None where a record is short."""
    with open(path, "rb") as f:
        f.seek(start)
        data = f.read(end - start)
    columns = vokstr.csv_columns(data, sep)
    if index < len(columns):
        cells = columns[index]
    else:
        cells = [None] * len(vokstr.csv_rows(data, sep, unquote=False))
    return pickle.dumps(cells[skip:], protocol=pickle.HIGHEST_PROTOCOL)


def column_index(path, sep, column, header):
    """The 0-based index of `column`: a number from 1, or with a header a
    name (bytes, or str encoded to cp932)."""
    if isinstance(column, int):
        if column < 1:
            raise ValueError("columns are numbered from 1")
        return column - 1
    if not header:
        raise ValueError("a column name needs the header row")
    name = column.encode("cp932") if isinstance(column, str) else column
    with open(path, "rb") as f:
        names = next(vokstr.csv_reader(f, sep), [])
    if name not in names:
        raise ValueError(f"no column named {column!r} in the header")
    return names.index(name)


def csv_column(path, column, sep=b",", *, header=True, block_size=None,
               workers=1):
    """One column of every record of the file (after the header row, with
    header=True), as vokstr.csv_columns(data, sep)[column - 1] of the
    whole file gives it, computed range by range on the current Dask
    scheduler."""
    index = column_index(path, sep, column, header)
    size = os.path.getsize(path)
    ranges = record_ranges(path, sep, block_size or block_size_for(size,
                                                                  workers))
    skips = [1 if header and i == 0 else 0 for i in range(len(ranges))]
    parts = [
        dask.delayed(range_column)(path, start, end, sep, index, skip)
        for (start, end), skip in zip(ranges, skips)
    ]
    column_cells = []
    for part in dask.compute(*parts):
        column_cells.extend(pickle.loads(part))
    return column_cells


def main():
    from distributed import Client, LocalCluster

    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, column = sys.argv[1], sys.argv[2]
    column = int(column) if column.isdigit() else column
    sep = sys.argv[3].encode("cp932") if len(sys.argv) > 3 else b","
    workers = int(sys.argv[4]) if len(sys.argv) > 4 else os.cpu_count()
    with LocalCluster(n_workers=workers, threads_per_worker=1,
                      dashboard_address=None) as cluster, Client(cluster):
        cells = csv_column(path, column, sep, workers=workers)
    print(f"column {column}: {len(cells)} records, first {cells[:3]!r}")


if __name__ == "__main__":
    main()
