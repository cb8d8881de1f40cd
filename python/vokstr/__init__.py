"""Shift_JIS (cp932) bytes counted, searched, split and replaced where
characters start, without decoding.

A pattern such as b'\\\\' or b'|' never matches the second byte of a
double-byte character (the 5C of 表, the 7C of ポ), as it does with the
bytes methods. Every function takes any bytes-like object (bytes,
bytearray, memoryview, mmap) and refuses str.
"""

from ._vokstr import (
    __version__,
    columns,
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
    "columns",
    "count",
    "find",
    "find_all",
    "kernel",
    "replace",
    "rows",
    "split",
    "validate",
]
