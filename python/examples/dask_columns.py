"""A count and a column cut over a large cp932 file with Dask, one vokstr
call per block.

The blocks are byte ranges cut at LF: LF is never part of a double-byte
character, and a separator without an LF never spans a line end, so each
block gives the answers of its lines as the whole file would.

    python3 dask_columns.py FILE SEP COLUMN [BLOCKSIZE]
"""

import sys

import dask
from dask.bytes import read_bytes

import vokstr


def one_column(block, sep, column):
    """The given column of the block's lines (None where a line has fewer
    fields)."""
    columns = vokstr.columns(block, sep)
    if column < len(columns):
        return columns[column]
    return [None] * (len(columns[0]) if columns else 0)


def count_and_column(path, sep, column, blocksize="64 MiB"):
    """The number of separators in the file and one column of every line,
    computed block by block on the current Dask scheduler."""
    _, blocks = read_bytes(path, delimiter=b"\n", blocksize=blocksize)
    blocks = blocks[0]  # one file
    counts = [dask.delayed(vokstr.count)(block, sep) for block in blocks]
    parts = [dask.delayed(one_column)(block, sep, column) for block in blocks]
    total, pieces = dask.compute(sum(counts), parts)
    return total, [field for piece in pieces for field in piece]


def main():
    from distributed import Client, LocalCluster

    path, sep, column = sys.argv[1], sys.argv[2].encode("cp932"), int(sys.argv[3])
    blocksize = sys.argv[4] if len(sys.argv) > 4 else "64 MiB"
    with LocalCluster(n_workers=4, threads_per_worker=1) as cluster, \
            Client(cluster):
        total, fields = count_and_column(path, sep, column, blocksize)
    print(f"{total} separators; column {column}: {len(fields)} lines, "
          f"first {fields[:3]!r}")


if __name__ == "__main__":
    main()
