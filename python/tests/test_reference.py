"""Every function against the cp932 route, over the corpora, for one table
of separators and patterns."""

import sys

import pytest

import reference as ref
import vokstr


def _cp932(s):
    return s.encode("cp932")


# Single bytes that are also second bytes of double-byte characters (\ | @
# [ letters), ones that are not (, TAB), double-byte patterns (ソ ends in
# 5C, 、 in 41 'A'), two characters, a full-width letter that must not
# fold, and line ends.
PATTERNS = [b",", b"\t", b"\\", b"|", b"@", b"[", b"a", b"Ab",
            _cp932("ソ"), _cp932("、"), _cp932("表示"), _cp932("ａ"),
            b"\r\n", b"\r"]

CASES = [pytest.param(p, fold, id=f"{p!r}-{'fold' if fold else 'exact'}")
         for p in PATTERNS for fold in (False, True)]


@pytest.fixture(scope="module")
def texts():
    cache = {}

    def text(data):
        if id(data) not in cache:
            cache[id(data)] = (data, ref.Text(data))
        return cache[id(data)][1]
    return text


@pytest.mark.parametrize("pattern,fold", CASES)
def test_search(corpus, texts, pattern, fold):
    t = texts(corpus)
    assert vokstr.count(corpus, pattern, fold=fold) == ref.count(t, pattern, fold)
    found = vokstr.find_all(corpus, pattern, fold=fold)
    assert found.format == "Q" and found.itemsize == 8
    assert found.tolist() == ref.find_all(t, pattern, fold)
    # Starts at 0, past the middle (maybe inside a character or an
    # occurrence), from the end, and past the end.
    for start in (0, len(corpus) // 2 + 1, -len(corpus) // 3, len(corpus) + 5,
                  -10**30, 10**30, None):
        assert (vokstr.find(corpus, pattern, start, fold=fold) ==
                ref.find(t, pattern, start, fold))


@pytest.mark.parametrize("pattern,fold", CASES)
def test_split_and_replace(corpus, texts, pattern, fold):
    t = texts(corpus)
    for maxsplit in (-1, 0, 3):
        assert (vokstr.split(corpus, pattern, maxsplit, fold=fold) ==
                ref.split(t, pattern, maxsplit, fold))
    for new, count in ((b"/", -1), (b"", -1), (_cp932("表示"), 2)):
        assert (vokstr.replace(corpus, pattern, new, count, fold=fold) ==
                ref.replace(t, pattern, new, count, fold))


@pytest.mark.parametrize("pattern,fold", CASES)
def test_rows_and_columns(corpus, texts, pattern, fold):
    t = texts(corpus)
    assert vokstr.rows(corpus, pattern, fold=fold) == ref.rows(t, pattern, fold)
    assert (vokstr.columns(corpus, pattern, fold=fold) ==
            ref.columns(t, pattern, fold))


@pytest.mark.parametrize("data", [
    b"", b"\n", b"a,b", b"a,b\n", b"a,b\r\n,\n\n", b"\r", b"x\r", b"\r\r\n",
    _cp932("表,\n表示,ソ,\r\n"),
])
@pytest.mark.parametrize("sep", [b",", b"\r", b"\n", b"\r\n"])
def test_line_edges(data, sep):
    t = ref.Text(data)
    assert vokstr.rows(data, sep) == ref.rows(t, sep)
    assert vokstr.columns(data, sep) == ref.columns(t, sep)


# Separators that start with a byte below 0x40, which is never a second
# byte, and hold whole characters: bytes.split is right for them.
LOW_SEPARATORS = [b",", b"\t", b" ", b"\r\n", b"\n", b"0", b"::", b"\x00",
                  b"?", b",a", _cp932(",表")]


@pytest.mark.parametrize("sep", LOW_SEPARATORS)
def test_split_is_bytes_split_below_0x40(corpus, sep):
    data = corpus + _cp932("\x00::0?,a,表")
    for maxsplit in (-1, 2):
        assert vokstr.split(data, sep, maxsplit) == data.split(sep, maxsplit)


def test_corpora_fool_bytes_methods(corpus):
    # Else the table above would not show the difference that matters.
    for sep in (b"\\", b"|"):
        assert vokstr.split(corpus, sep) != corpus.split(sep)


def test_validate():
    good = _cp932("表示ｱ,ソ\\")
    assert vokstr.validate(good) == len(good)
    assert vokstr.validate(b"") == 0
    for bad, at in ((b"ab\x80", 2), (b"\xa0", 0), (b"a\xfd", 1),
                    (b"a\x95", 1), (b"\x95\x0a", 0), (good + b"\xff", len(good))):
        assert vokstr.validate(bad) == at


def _lines_of(data):
    """bytes' own lines as rows and columns cut them: at LF, a CR before
    it left out, no line after a final LF."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return [line[:-1] if line.endswith(b"\r") else line for line in lines]


# Shapes around the batches the separators are handed out in (4,096 at a
# time): counts on each side of one and several batches, a line holding
# more separators than a batch after lines of a few (so that a batch
# ends inside it), one-byte and empty fields, separators at both ends,
# ragged lines whose longest comes last (a column added late), a CR at
# a batch's edge.
def _shapes():
    yield b""
    yield b","
    yield b"abc"
    for n in (4095, 4096, 4097, 3 * 4096 + 1):
        yield b"x," * n
        yield b"," * n + b"y"
    yield b"a,b\r\n" * 3000 + b"," * 10000 + b"\r\n" + b"c,d\n" * 3000
    yield b"".join(b"f" * (i % 3) + b",\r\n" * (i % 2) for i in range(20000))
    yield b"1\n" * 5000 + b"1,2,3,4,5\n" + b"\n" * 5000
    yield b",x\r" * 5000 + b"\n"


@pytest.mark.parametrize("data", _shapes(), ids=lambda d: f"{len(d)}B")
def test_fields_across_batches(data):
    for maxsplit in (-1, 0, 1, 4095, 4096, 4097, 20000, sys.maxsize):
        assert (vokstr.split(data, b",", maxsplit) ==
                data.split(b",", maxsplit))
    rows = [line.split(b",") for line in _lines_of(data)]
    assert vokstr.rows(data, b",") == rows
    width = max(map(len, rows), default=0)
    assert vokstr.columns(data, b",") == [
        [row[c] if c < len(row) else None for row in rows]
        for c in range(width)]


def test_fields_by_the_million():
    # Past the size from which the text is scanned without the GIL, in
    # thousands of batches; one-byte fields are the interpreter's shared
    # objects, so millions cost little.
    data = b"a,b\r\n" * 1_000_000
    assert vokstr.split(data, b",") == data.split(b",")
    assert vokstr.rows(data, b",") == [[b"a", b"b"]] * 1_000_000
    assert vokstr.columns(data, b",") == [[b"a"] * 1_000_000,
                                          [b"b"] * 1_000_000]
