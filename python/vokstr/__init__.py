"""Shift_JIS (cp932) bytes counted, searched, split and replaced where
characters start, without decoding.

A pattern such as b'\\\\' or b'|' never matches the second byte of a
double-byte character (the 5C of 表, the 7C of ポ), as it does with the
bytes methods. Every function takes any bytes-like object (bytes,
bytearray, memoryview, mmap) and refuses str.

rows and columns cut lines at a separator and read no quotes; the csv_
functions (csv_rows, csv_columns, csv_reader, read_csv) read CSV records
as Python's csv module does.
"""

from ._csv import csv_reader, read_csv
from ._vokstr import (
    RecordTooLong,
    __version__,
    columns,
    csv_columns,
    csv_rows,
    count,
    find,
    find_all,
    kernel,
    replace,
    rows,
    split,
    validate,
)

__all__ = [
    "RecordTooLong",
    "columns",
    "csv_columns",
    "csv_reader",
    "csv_rows",
    "count",
    "find",
    "find_all",
    "kernel",
    "read_csv",
    "replace",
    "rows",
    "split",
    "validate",
]
