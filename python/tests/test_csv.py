"""The csv_ functions held against Python's csv module over the cp932
text, record for record and byte for byte: a table of cases, random text,
files read in blocks of every size, read_csv against pandas, the record
limit, errors, and memory that does not grow with the calls."""

import csv
import gc
import io
import re

import pytest
from hypothesis import given, settings, strategies as st

import vokstr
from corpora import trail_chars

SENTINEL = "\x1f"


def reference(data, sep=b",", fold=False):
    """csv.reader over the cp932 text, each field encoded back. A separator
    csv cannot take (longer than a character, or folded) is read as
    U+001F and written back as given."""
    text = data.decode("cp932")
    s = sep.decode("cp932")
    if len(s) == 1 and not fold:
        rows = csv.reader(io.StringIO(text, newline=""), delimiter=s)
    else:
        text = re.sub(re.escape(s), SENTINEL, text,
                      flags=(re.IGNORECASE | re.ASCII) if fold else 0)
        rows = ([f.replace(SENTINEL, s) for f in row] for row in
                csv.reader(io.StringIO(text, newline=""), delimiter=SENTINEL))
    return [[f.encode("cp932") for f in row] for row in rows]


EXPORT = (
    "番号,氏名,所属,住所,備考,金額\r\n"
    '0001,佐藤 花子,表計算チーム,"十日町, 新潟県","一行目\r\n二行目（ソフト）",100\r\n'
    '0002,"能力 ""太郎""",ポイント課,大阪,,200\r\n'
    '0003,予定表,"ソ\\表|ポ","",x"y,300\r\n'
    "\r\n"
    '0004,"閉じて"後,"a""\r\n""b",,,\n'
    '0005,"最後'
).encode("cp932")

CASES = {
    "export": (EXPORT, b","),
    "line ends": (b"a,b\r\nc\nd\re,f\r\n\n\r\n", b","),
    "quotes": (b'"a""b",""""," x ""y""",ab"c\n"open,\r\nend', b","),
    "empty": (b"", b","),
    "a lone quote": (b'"', b","),
    "bar": ("ポ|a|ポ\n\"ポ|\"|b".encode("cp932"), b"|"),
    "backslash": ("表\\ソ\\\n\\能\\".encode("cp932"), b"\\"),
    "kanji": ("a表b表\"表\"表ソ\n".encode("cp932"), "表".encode("cp932")),
    "two bytes": (b"a||b|||c\n\"||\"||d", b"||"),
}


@pytest.mark.parametrize("name", CASES)
def test_csv_rows_is_csv_reader_over_the_cp932_text(name):
    data, sep = CASES[name]
    assert vokstr.csv_rows(data, sep) == reference(data, sep)


@pytest.mark.parametrize("name", CASES)
@pytest.mark.parametrize("block_size", [1, 2, 3, 4096])
def test_csv_reader_reads_a_file_in_blocks_of_any_size(name, block_size):
    data, sep = CASES[name]
    got = list(vokstr.csv_reader(io.BytesIO(data), sep,
                                 block_size=block_size))
    assert got == reference(data, sep)


def test_the_spreadsheet_export():
    rows = vokstr.csv_rows(EXPORT)
    assert len(rows) == 7 and all(len(r) == 6 for r in rows[:4])
    assert rows[1][3] == "十日町, 新潟県".encode("cp932")
    assert rows[1][4] == "一行目\r\n二行目（ソフト）".encode("cp932")
    assert rows[4] == []
    # As they stand, the fields keep their quotes.
    raw = vokstr.csv_rows(EXPORT, unquote=False)
    assert raw[2][1] == '"能力 ""太郎"""'.encode("cp932")
    assert vokstr.csv_rows(EXPORT, skip_blank=True) == rows[:4] + rows[5:]


def test_csv_columns_has_none_where_a_record_is_short():
    data = b"a,b\nc\n\nd,e,f"
    assert vokstr.csv_columns(data) == [[b"a", b"c", None, b"d"],
                                        [b"b", None, None, b"e"],
                                        [None, None, None, b"f"]]
    assert vokstr.csv_columns(data, skip_blank=True) == [
        [b"a", b"c", b"d"], [b"b", None, b"e"], [None, None, b"f"]]
    assert vokstr.csv_columns(b"") == []


def test_folding_matches_letters_in_either_case():
    data = b'xAByaB"ab"\nAbq\n'
    assert vokstr.csv_rows(data, b"ab", fold=True) == reference(
        data, b"ab", fold=True)
    exact = vokstr.csv_rows(data, b"ab")
    assert exact == reference(data, b"ab")
    assert exact != vokstr.csv_rows(data, b"ab", fold=True)


ALPHABET = sorted(set(
    [c.decode("cp932") for c in trail_chars(0x5C)[:6] + trail_chars(0x7C)[:6]]
    + list('表ソポ,|"\r\n a')))


@settings(max_examples=300, deadline=None)
@given(text=st.text(st.sampled_from(ALPHABET), max_size=80),
       sep=st.sampled_from([",", "|", "\\", "||", "表", "a,"]),
       block_size=st.integers(1, 9))
def test_random_text_is_read_as_csv_reads_it(text, sep, block_size):
    data, sep = text.encode("cp932"), sep.encode("cp932")
    want = reference(data, sep)
    assert vokstr.csv_rows(data, sep) == want
    assert list(vokstr.csv_reader(io.BytesIO(data), sep,
                                  block_size=block_size)) == want
    assert vokstr.csv_rows(data, sep, decode=True) == [
        [f.decode("cp932") for f in row] for row in want]


def test_a_record_over_the_limit_raises_with_where_it_began():
    with pytest.raises(vokstr.RecordTooLong) as caught:
        vokstr.csv_rows(b'ok\n"never closed\nxxxxxxxx\n', record_limit=8)
    assert caught.value.args[1:] == (2, 3)
    assert isinstance(caught.value, ValueError)
    reader = vokstr.csv_reader(io.BytesIO(b"a\n" + b"b" * 100 + b"\nc\n"),
                               record_limit=50, block_size=7)
    assert next(reader) == [b"a"]
    with pytest.raises(vokstr.RecordTooLong):
        next(reader)


def test_bad_arguments_raise():
    with pytest.raises(ValueError, match="empty separator"):
        vokstr.csv_rows(b"a", b"")
    for sep in (b'"', b"\n", b"a\r"):
        with pytest.raises(ValueError, match="quote, CR or LF"):
            vokstr.csv_rows(b"a", sep)
    with pytest.raises(TypeError, match="encode it to cp932"):
        vokstr.csv_rows("a,b")
    with pytest.raises(TypeError, match="encode it to cp932"):
        vokstr.csv_columns(b"a", ",")
    with pytest.raises(ValueError):
        vokstr.csv_rows(b"a", record_limit=-1)
    with pytest.raises(TypeError, match="binary file"):
        list(vokstr.csv_reader(io.StringIO("a,b")))
    with pytest.raises(ValueError):
        list(vokstr.csv_reader(io.BytesIO(b"a"), block_size=0))


def test_rows_and_columns_say_first_that_they_read_no_quotes():
    for f in (vokstr.rows, vokstr.columns):
        first = f.__doc__.split(".")[0]
        assert "no quotes" in first and "csv_" in first, f.__name__


try:
    import pandas
except ImportError:
    pandas = None
needs_pandas = pytest.mark.skipif(pandas is None, reason="pandas is missing")


@needs_pandas
def test_read_csv_is_pandas_with_cells_kept_as_bytes(tmp_path):
    path = tmp_path / "export.csv"
    data = EXPORT.rsplit(b"\r\n\r\n", 1)[0] + b"\r\n"  # no short records
    path.write_bytes(data)
    frame = vokstr.read_csv(path)
    theirs = pandas.read_csv(path, encoding="cp932", dtype=str,
                             keep_default_na=False)
    assert [n.decode("cp932") for n in frame.columns] == list(theirs.columns)
    for mine, their in zip(frame.columns, theirs.columns):
        assert [v.decode("cp932") for v in frame[mine]] == list(theirs[their])
    with open(path, "rb") as f:
        assert vokstr.read_csv(f).equals(frame)


@needs_pandas
def test_read_csv_decoded_is_pandas_cell_for_cell(tmp_path):
    path = tmp_path / "export.csv"
    # The export with its NEC and IBM rows, user-defined codes, half-width
    # kana, and a quoted field that spans lines.
    extra = "①,ⅰ,纊,\uE000,ｶﾅ,\"一\r\n二\"\r\n".encode("cp932")
    path.write_bytes(EXPORT.split(b"\r\n\r\n")[0] + b"\r\n" + extra)
    theirs = pandas.read_csv(path, encoding="cp932", dtype=str,
                             keep_default_na=False)
    mine = vokstr.read_csv(path, decode=True)
    assert list(mine.columns) == list(theirs.columns)
    assert mine.values.tolist() == theirs.values.tolist()
    assert vokstr.read_csv(path, decode=True, usecols=["氏名", 0]).equals(
        theirs[["氏名", "番号"]])


@needs_pandas
def test_read_csv_picks_columns_by_number_and_by_name():
    data = "氏名,住所,金額\n佐藤,\"大阪, 北\",1\n\n田中,東京\n".encode("cp932")
    frame = vokstr.read_csv(io.BytesIO(data),
                            usecols=["住所", "氏名".encode("cp932"), 2])
    assert list(frame.columns) == [n.encode("cp932") for n in
                                   ("住所", "氏名", "金額")]
    assert list(frame.iloc[:, 0]) == ["大阪, 北".encode("cp932"),
                                      "東京".encode("cp932")]
    assert list(frame.iloc[:, 2]) == [b"1", None]
    plain = vokstr.read_csv(io.BytesIO(data), header=False)
    assert list(plain.columns) == [0, 1, 2] and len(plain) == 3
    with pytest.raises(ValueError, match="no column named"):
        vokstr.read_csv(io.BytesIO(data), usecols=["番号"])
    with pytest.raises(ValueError, match="no column 3"):
        vokstr.read_csv(io.BytesIO(data), usecols=[3])


def test_calls_leave_the_collector_as_they_found_it():
    for enabled in (True, False):
        (gc.enable if enabled else gc.disable)()
        vokstr.csv_rows(EXPORT)
        vokstr.csv_columns(EXPORT)
        list(vokstr.csv_reader(io.BytesIO(EXPORT), block_size=5))
        with pytest.raises(vokstr.RecordTooLong):
            vokstr.csv_rows(EXPORT, record_limit=4)
        assert gc.isenabled() == enabled
    gc.enable()


def _heap_in_use():
    """Bytes the C heap has handed out (glibc's mallinfo2), which sees the
    library's own blocks as tracemalloc does not."""
    import ctypes

    class Info(ctypes.Structure):
        _fields_ = [(n, ctypes.c_size_t) for n in (
            "arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks",
            "fsmblks", "uordblks", "fordblks", "keepcost")]

    libc = ctypes.CDLL(None)
    libc.mallinfo2.restype = Info
    info = libc.mallinfo2()
    return info.uordblks + info.hblkhd


@pytest.mark.parametrize("call", [
    lambda: vokstr.csv_rows(EXPORT),
    lambda: vokstr.csv_columns(EXPORT, unquote=False),
    lambda: list(vokstr.csv_reader(io.BytesIO(EXPORT), block_size=7)),
    lambda: vokstr.csv_rows(EXPORT, record_limit=4),
    lambda: vokstr.csv_rows(EXPORT, b'"'),
    lambda: next(vokstr.csv_reader(io.BytesIO(EXPORT), block_size=3)),
    # read_csv's arrays, and arrays that cannot take the cells.
    lambda: vokstr._vokstr._csv_arrays(lambda n: [None] * n, EXPORT),
    lambda: vokstr._vokstr._csv_arrays(lambda n: bytearray(8 * n), EXPORT),
    lambda: vokstr.csv_rows(EXPORT, decode=True),
    lambda: list(vokstr.csv_reader(io.BytesIO(EXPORT + b"\x81"), decode=True,
                                   errors="replace", block_size=5)),
    lambda: vokstr.csv_columns(b"a,\x81 b", decode=True),
] + ([lambda: vokstr.read_csv(io.BytesIO(EXPORT))] if pandas else []))
def test_calls_hold_no_memory_after_they_return(call):
    def run(times):
        for _ in range(times):
            try:
                call()
            except (ValueError, TypeError):
                pass
        gc.collect()

    import tracemalloc

    # Python's objects through tracemalloc, the library's blocks through
    # the C heap.
    tracemalloc.start()
    try:
        run(200)  # the interpreter's own caches settle
        before = _heap_in_use(), tracemalloc.get_traced_memory()[0]
        run(2000)
        after = _heap_in_use(), tracemalloc.get_traced_memory()[0]
    finally:
        tracemalloc.stop()
    assert after[0] - before[0] < 256 * 1024, "the C heap"
    assert after[1] - before[1] < 256 * 1024, "Python's objects"


@pytest.mark.parametrize("name", CASES)
def test_decoded_cells_are_csv_reader_over_the_cp932_text(name):
    data, sep = CASES[name]
    want = [[f.decode("cp932") for f in row] for row in reference(data, sep)]
    assert vokstr.csv_rows(data, sep, decode=True) == want
    assert list(vokstr.csv_reader(io.BytesIO(data), sep, block_size=3,
                                  decode=True)) == want
    columns = vokstr.csv_columns(data, sep, decode=True)
    assert columns == [[c if c is None else c.decode("cp932") for c in col]
                       for col in vokstr.csv_columns(data, sep)]


def test_a_bad_byte_in_a_cell_raises_or_is_replaced_as_decode_does():
    # 0x81 0x20: a lead byte before a space; its cell is the error's object.
    data = b"ok,a\x81 b,c\r\nx,\x85\x40\r\n"
    for errors in ("strict", "replace", "backslashreplace"):
        try:
            want = [vokstr.decode(b"a\x81 b", errors)]
        except UnicodeDecodeError as error:
            want = error
        for read in (lambda: vokstr.csv_rows(data, decode=True,
                                             errors=errors),
                     lambda: list(vokstr.csv_reader(
                         io.BytesIO(data), block_size=2, decode=True,
                         errors=errors))):
            if isinstance(want, UnicodeDecodeError):
                with pytest.raises(UnicodeDecodeError) as caught:
                    read()
                got = caught.value
                assert (got.object, got.start, got.end, got.reason) == (
                    b"a\x81 b", want.start, want.end, want.reason)
            else:
                rows = read()
                assert rows[0][1] == want[0]
                assert rows[1][1] == vokstr.decode(b"\x85\x40", errors)
    with pytest.raises(LookupError):
        vokstr.csv_rows(data, decode=True, errors="no such handler")


def test_decoded_cells_many_and_repeated_stay_each_their_own():
    # More distinct cells of one length than any table of recent cells
    # holds, each repeated: every one must come back as its own text.
    cells = [f"{i:05d}表" for i in range(20000)]
    data = "".join(f"{c},{c},x\r\n" for c in cells).encode("cp932")
    assert vokstr.csv_rows(data, decode=True) == [[c, c, "x"] for c in cells]
