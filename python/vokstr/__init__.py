"""Shift_JIS (cp932) bytes counted, searched, split and replaced where
characters start, without decoding; and converted to str or UTF-8 and
back with Windows' table.

A pattern such as b'\\\\' or b'|' never matches the second byte of a
double-byte character (the 5C of 表, the 7C of ポ), as it does with the
bytes methods. Every function takes any bytes-like object (bytes,
bytearray, memoryview, mmap) and refuses str.

rows and columns cut lines at a separator and read no quotes; the csv_
functions (csv_rows, csv_columns, csv_reader, read_csv) read CSV records
as Python's csv module does.
"""

from ._conversion import IncrementalDecoder, IncrementalEncoder, Inspection
from ._conversion import inspect
from ._csv import csv_reader, read_csv
from ._vokstr import (
    RecordTooLong,
    __version__,
    columns,
    csv_block_starts,
    csv_columns,
    csv_record_starts,
    csv_rows,
    csv_scan_block,
    count,
    decode,
    encode,
    find,
    find_all,
    from_utf8,
    kernel,
    replace,
    rows,
    split,
    to_utf8,
    validate,
)

__all__ = [
    "IncrementalDecoder",
    "IncrementalEncoder",
    "Inspection",
    "RecordTooLong",
    "columns",
    "csv_block_starts",
    "csv_columns",
    "csv_reader",
    "csv_record_starts",
    "csv_rows",
    "csv_scan_block",
    "count",
    "decode",
    "encode",
    "find",
    "find_all",
    "from_utf8",
    "inspect",
    "kernel",
    "read_csv",
    "replace",
    "rows",
    "split",
    "to_utf8",
    "validate",
]
