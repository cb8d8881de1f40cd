"""CSV records over Shift_JIS (cp932) bytes: a reader over a binary file
in bounded memory, and a pandas DataFrame of bytes cells."""

from ._vokstr import _csv_arrays, _csv_feed, _csv_reader

# What csv_reader reads from the file at a time.
BLOCK_SIZE = 1 << 20


def csv_reader(file, sep=b",", *, unquote=True, fold=False, record_limit=0,
               block_size=BLOCK_SIZE, decode=False, errors="strict"):
    """The CSV records of a binary file object, one list of bytes at a
    time, read block_size bytes at a time: the memory held is about a
    block's records and one record (at most record_limit bytes) whatever
    the file's size.

    The records are those of csv_rows(file.read(), sep, ...); a record
    longer than record_limit raises RecordTooLong, which ends the
    iteration. With decode=True the fields are str, each decoded as
    vokstr.decode(field, errors) decodes it."""
    if block_size < 1:
        raise ValueError("block_size must be at least 1")
    reader = _csv_reader(sep, unquote=unquote, fold=fold,
                         record_limit=record_limit, decode=decode,
                         errors=errors)
    while True:
        block = file.read(block_size)
        if not block:
            break
        if isinstance(block, str):
            raise TypeError("csv_reader needs a binary file, not a text one")
        yield from _csv_feed(reader, block)
    yield from _csv_feed(reader, None)


def _column_index(names, wanted):
    """The position of a column chosen by number (from 0, as pandas
    numbers them) or by header name (bytes, or str encoded to cp932)."""
    if isinstance(wanted, int) and not isinstance(wanted, bool):
        if not 0 <= wanted < len(names):
            raise ValueError(f"usecols: no column {wanted}")
        return wanted
    if isinstance(wanted, str):
        # Decoded names (decode=True) match as they are.
        if wanted in names:
            return names.index(wanted)
        wanted = wanted.encode("cp932")
    if isinstance(wanted, (bytes, bytearray, memoryview)):
        wanted = bytes(wanted)
        if wanted in names:
            return names.index(wanted)
        raise ValueError(f"usecols: no column named {wanted!r}")
    raise TypeError(f"usecols takes numbers and names, not {wanted!r}")


def read_csv(path_or_file, sep=b",", *, header=True, usecols=None,
             unquote=True, fold=False, record_limit=0, decode=False,
             errors="strict"):
    """A pandas DataFrame of the CSV records of a file (a path, or a binary
    file object), every cell bytes, as pandas.read_csv(...,
    encoding='cp932', dtype=str, keep_default_na=False) reads the file but
    without decoding it.

    With header=True the first record names the columns (bytes); without
    it they are numbered from 0. usecols picks columns by number (from 0,
    as pandas) or by header name (bytes, or str encoded to cp932), in the
    order given. Empty lines are skipped, as pandas does; a record with
    fewer fields than the widest has None in the others. pandas is
    imported only here: ImportError without it.

    With decode=True every cell (and header name) is str, decoded as
    vokstr.decode(cell, errors) decodes it: the frame pandas.read_csv
    gives with those arguments."""
    try:
        import pandas
    except ImportError as error:
        raise ImportError("vokstr.read_csv needs pandas "
                          "(Debian: python3-pandas)") from error
    if isinstance(path_or_file, (str, bytes)) or hasattr(path_or_file,
                                                         "__fspath__"):
        with open(path_or_file, "rb") as file:
            data = file.read()
    else:
        data = path_or_file.read()
        if isinstance(data, str):
            raise TypeError("read_csv needs a binary file, not a text one")
    import numpy
    # The columns straight into object arrays (None where a record is
    # short), with no list on the way.
    cells = _csv_arrays(lambda n: numpy.full(n, None, dtype=object), data,
                        sep, unquote=unquote, fold=fold,
                        record_limit=record_limit, skip_blank=True,
                        decode=decode, errors=errors)
    return _frame(pandas, cells, header, usecols)


def _frame(pandas, cells, header, usecols):
    if header and cells:
        names = [c[0] for c in cells]
        # Columns past the header's fields are named by their number.
        names = [n if n is not None else i for i, n in enumerate(names)]
        cells = [c[1:] for c in cells]
    else:
        names = list(range(len(cells)))
    if usecols is not None:
        picked = [_column_index(names, u) for u in usecols]
    else:
        picked = range(len(cells))
    frame = pandas.DataFrame({i: cells[p] for i, p in enumerate(picked)},
                             copy=False)
    frame.columns = [names[p] for p in picked]
    return frame
