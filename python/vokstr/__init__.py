"""Shift_JIS (cp932) bytes counted, searched, split and replaced where
characters start, without decoding; and converted to str or UTF-8 and
back with Windows' table.

A pattern such as b'\\\\' or b'|' never matches the second byte of a
double-byte character (the 5C of 表, the 7C of ポ), as it does with the
bytes methods. Every function takes any bytes-like object (bytes,
bytearray, memoryview, mmap) and refuses str.
"""

from ._conversion import IncrementalDecoder, IncrementalEncoder, Inspection
from ._conversion import inspect
from ._vokstr import (
    __version__,
    columns,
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
    "columns",
    "count",
    "decode",
    "encode",
    "find",
    "find_all",
    "from_utf8",
    "inspect",
    "kernel",
    "replace",
    "rows",
    "split",
    "to_utf8",
    "validate",
]
