from _typeshed import ReadableBuffer as _Buffer
from collections.abc import Iterator, Sequence
from os import PathLike
from typing import Any, BinaryIO

__version__: str

def count(data: _Buffer, sub: _Buffer, /, *, fold: bool = ...) -> int: ...
def find(
    data: _Buffer, sub: _Buffer, start: int = ..., /, *, fold: bool = ...
) -> int: ...
def split(
    data: _Buffer, sep: _Buffer, maxsplit: int = ..., *, fold: bool = ...
) -> list[bytes]: ...
def replace(
    data: _Buffer,
    old: _Buffer,
    new: _Buffer,
    count: int = ...,
    /,
    *,
    fold: bool = ...,
) -> bytes: ...
def find_all(data: _Buffer, sub: _Buffer, /, *, fold: bool = ...) -> memoryview: ...
def rows(data: _Buffer, sep: _Buffer, /, *, fold: bool = ...) -> list[list[bytes]]: ...
def columns(
    data: _Buffer, sep: _Buffer, /, *, fold: bool = ...
) -> list[list[bytes | None]]: ...
def validate(data: _Buffer, /) -> int: ...
def kernel() -> str: ...

import codecs as _codecs

def decode(data: _Buffer, /, errors: str | None = ...) -> str: ...
def to_utf8(data: _Buffer, /, errors: str | None = ...) -> bytes: ...
def encode(text: str, /, errors: str | None = ...) -> bytes: ...
def from_utf8(data: _Buffer, /, errors: str | None = ...) -> bytes: ...

class IncrementalDecoder(_codecs.BufferedIncrementalDecoder): ...
class IncrementalEncoder(_codecs.IncrementalEncoder): ...

class Inspection:
    length: int
    first_invalid: int
    first_undecodable: int
    ascii: int
    kana: int
    jis_x0208: int
    nec_row13: int
    nec_ibm: int
    ibm: int
    user_defined: int
    single_extra: int
    unassigned: int
    invalid: int
    round_trip_changes: int
    first_round_trip_change: int
    strict_sjis_reject: int
    @property
    def valid(self) -> bool: ...
    @property
    def round_trips(self) -> bool: ...

def inspect(data: _Buffer, /) -> Inspection: ...

class RecordTooLong(ValueError): ...

def csv_rows(
    data: _Buffer,
    sep: _Buffer = ...,
    *,
    unquote: bool = ...,
    fold: bool = ...,
    record_limit: int = ...,
    skip_blank: bool = ...,
    decode: bool = ...,
    errors: str = ...,
) -> list[list[bytes]] | list[list[str]]: ...
def csv_columns(
    data: _Buffer,
    sep: _Buffer = ...,
    *,
    unquote: bool = ...,
    fold: bool = ...,
    record_limit: int = ...,
    skip_blank: bool = ...,
    decode: bool = ...,
    errors: str = ...,
) -> list[list[bytes | None]] | list[list[str | None]]: ...
def csv_record_starts(
    data: _Buffer,
    cuts: Sequence[int],
    sep: _Buffer = ...,
    *,
    fold: bool = ...,
) -> list[int]: ...
def csv_scan_block(
    data: _Buffer,
    begin: int,
    end: int,
    sep: _Buffer = ...,
    *,
    fold: bool = ...,
) -> tuple[int, int | None, int | None, bool, bool]: ...
def csv_block_starts(
    blocks: Sequence[tuple[int, int | None, int | None, bool, bool]],
    size: int,
    /,
) -> list[int]: ...
def csv_reader(
    file: BinaryIO,
    sep: _Buffer = ...,
    *,
    unquote: bool = ...,
    fold: bool = ...,
    record_limit: int = ...,
    block_size: int = ...,
    decode: bool = ...,
    errors: str = ...,
) -> Iterator[list[bytes]] | Iterator[list[str]]: ...
def read_csv(
    path_or_file: str | bytes | PathLike[str] | BinaryIO,
    sep: _Buffer = ...,
    *,
    header: bool = ...,
    usecols: Sequence[int | bytes | str] | None = ...,
    unquote: bool = ...,
    fold: bool = ...,
    record_limit: int = ...,
    decode: bool = ...,
    errors: str = ...,
) -> Any: ...
