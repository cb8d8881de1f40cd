"""decode, to_utf8, encode, from_utf8, the incremental decoder and encoder
and inspect, against Python's cp932 and UTF-8 codecs. Decoding agrees with
the codec everywhere (every byte and pair, errors included); encoding
differs at the codes named in ENCODE_DIFFERENCES."""

import codecs
import functools
import sys

import pytest

import vokstr

LEADS = [*range(0x81, 0xA0), *range(0xE0, 0xFD)]


def outcome(call, *args):
    """A call's result, or its Unicode error as (type, start, end, reason)."""
    try:
        return call(*args)
    except UnicodeError as e:
        return (type(e).__name__, e.start, e.end, e.reason)


def test_every_byte_and_pair_decodes_as_the_codec_decodes_it():
    inputs = [bytes([b]) for b in range(256)]
    inputs += [bytes([a, b]) for a in range(256) for b in range(256)]
    for errors in ("strict", "replace"):
        differ = [data.hex() for data in inputs
                  if outcome(vokstr.decode, data, errors)
                  != outcome(bytes.decode, data, "cp932", errors)]
        assert differ == [], errors


@functools.cache
def _ibm_for_nec_selected():
    """The characters with an NEC-selected IBM code (lead ED, EE), which
    Python's codec writes, and an IBM code (lead FA-FC), which Windows
    writes: {character: IBM code}."""
    codes = {}
    for lead in LEADS:
        for trail in range(0x40, 0xFD):
            code = bytes([lead, trail])
            try:
                codes.setdefault(code.decode("cp932"), []).append(code)
            except UnicodeDecodeError:
                pass
    return {ch: next(c for c in found if c[0] >= 0xFA)
            for ch, found in codes.items()
            if ch.encode("cp932")[0] in (0xED, 0xEE)
            and any(c[0] >= 0xFA for c in found)}


# Where vokstr.encode and str.encode('cp932') differ, every code named:
# six characters that Python's encoder writes though no code decodes to
# them, which Windows (without best fit) does not write; and the 373
# characters of _ibm_for_nec_selected().
PYTHON_ONLY = {"\u00a2": b"\x81\x91", "\u00a3": b"\x81\x92",
               "\u00ac": b"\x81\xca", "\u2016": b"\x81\x61",
               "\u2212": b"\x81\x7c", "\u301c": b"\x81\x60"}


def test_encode_differs_from_the_codec_only_at_the_named_codes():
    ibm = _ibm_for_nec_selected()
    assert len(ibm) == 373
    points = [*range(0xD800), *range(0xE000, 0x10000),
              *range(0x10000, 0x110000, 97)]
    differ = {}
    for point in points:
        ch = chr(point)
        ours = outcome(vokstr.encode, ch)
        theirs = outcome(str.encode, ch, "cp932")
        if ours != theirs:
            differ[ch] = (theirs, ours)
    expected = {ch: (code, ("UnicodeEncodeError", 0, 1,
                            "illegal multibyte sequence"))
                for ch, code in PYTHON_ONLY.items()}
    expected.update({ch: (ch.encode("cp932"), code)
                     for ch, code in ibm.items()})
    assert differ == expected


def test_user_defined_codes_come_back_byte_identical():
    codes = b"".join(bytes([lead, trail]) for lead in range(0xF0, 0xFA)
                     for trail in [*range(0x40, 0x7F), *range(0x80, 0xFD)])
    assert len(codes) == 2 * 1880
    text = vokstr.decode(codes)
    assert text == "".join(map(chr, range(0xE000, 0xE758)))
    assert vokstr.encode(text) == codes


def test_texts_convert_as_the_codec_routes_convert_them(corpus):
    text = corpus.decode("cp932")
    utf8 = text.encode("utf-8")
    assert vokstr.decode(corpus) == text
    assert vokstr.decode(memoryview(bytearray(corpus))) == text
    assert vokstr.to_utf8(corpus) == utf8
    # The codec's encoding but for the named differences.
    ibm = _ibm_for_nec_selected()
    encoded = b"".join(ibm.get(ch) or ch.encode("cp932") for ch in text)
    assert vokstr.encode(text) == encoded
    assert vokstr.from_utf8(utf8) == encoded


def _resume_at_start(error):
    """A handler that writes '<>' and reads the bad byte again as the
    start of what follows, one byte on."""
    return "<>", error.start + 1


codecs.register_error("vokstr_test_resume", _resume_at_start)

DECODE_ERRORS = ["strict", "replace", "ignore", "backslashreplace",
                 "surrogateescape", "vokstr_test_resume"]
BAD_CP932 = [b"\x81", b"a\x81", b"\x81 b", b"\x85\x40x", b"\xeb\x40",
             b"\x81\x7f\x81\x81", b"ab\x82\xa0\x81", b"\x95\x5c\x80\xa0\xfd"]


@pytest.mark.parametrize("errors", DECODE_ERRORS)
def test_decode_errors_as_the_codec_raises_and_handles_them(errors):
    for data in BAD_CP932:
        expected = outcome(bytes.decode, data, "cp932", errors)
        assert outcome(vokstr.decode, data, errors) == expected, data
        utf8 = outcome(lambda d: d.decode("cp932", errors).encode("utf-8"),
                       data)
        assert outcome(vokstr.to_utf8, data, errors) == utf8, data


ENCODE_ERRORS = ["strict", "replace", "ignore", "backslashreplace",
                 "xmlcharrefreplace", "surrogateescape"]
BAD_TEXT = ["a€b", "¥x", "😀😀", "\udc81x\udcff", "表\ud800", "ⅱ€"]


@pytest.mark.parametrize("errors", ENCODE_ERRORS)
def test_encode_errors_as_the_codec_raises_and_handles_them(errors):
    for text in BAD_TEXT:
        expected = outcome(str.encode, text, "cp932", errors)
        if isinstance(expected, bytes):  # ⅱ: Windows writes its IBM code
            expected = expected.replace(b"\xee\xf0", b"\xfa\x41")
        assert outcome(vokstr.encode, text, errors) == expected, text


def test_a_long_text_fails_where_its_bad_character_is():
    # Past the pieces a long str is encoded in.
    for bad in ("€", "\udc80"):
        text = "表" * 100_000 + bad + "a" * 100_000
        for errors in ("strict", "replace", "surrogateescape"):
            assert (outcome(vokstr.encode, text, errors)
                    == outcome(str.encode, text, "cp932", errors))


BAD_UTF8 = [b"\xff", b"a\xe3\x81", b"\xe3\x81Ab", b"\xc0\xaf", b"\xed\xa0\x80",
            b"x\xc2\xa9y", b"\xf4\x90\x80\x80"]


@pytest.mark.parametrize("errors", ["strict", "replace", "ignore",
                                    "surrogateescape"])
def test_from_utf8_fails_as_decoding_then_encoding_fails(errors):
    def route(data):
        return data.decode("utf-8", errors).encode("cp932", errors)

    for data in BAD_UTF8:
        assert outcome(vokstr.from_utf8, data, errors) == outcome(route, data)


def test_wrong_arguments_are_refused():
    with pytest.raises(TypeError, match="encode it to cp932"):
        vokstr.decode("表")
    with pytest.raises(TypeError):
        vokstr.encode(b"abc")
    with pytest.raises(LookupError):
        vokstr.decode(b"\x81", "no such handler")

    def bad_position(error):
        return "", 99

    codecs.register_error("vokstr_test_bad_position", bad_position)
    with pytest.raises(IndexError):
        vokstr.decode(b"\x81", "vokstr_test_bad_position")


def test_a_handler_leaks_neither_the_data_nor_itself():
    data = bytes(b"\x81 \x85\x40" * 10)

    def handler(error):
        return "?", error.end

    codecs.register_error("vokstr_test_count", handler)
    before = sys.getrefcount(data), sys.getrefcount(handler)
    for _ in range(200):
        vokstr.decode(data, "vokstr_test_count")
        vokstr.encode("€" * 10, "vokstr_test_count")
        with pytest.raises(UnicodeDecodeError):
            vokstr.decode(data)
    assert (sys.getrefcount(data), sys.getrefcount(handler)) == before


STREAM_TEXTS = [
    "表示,ソ\\x|ポ\r\nｱｲｳ ⅰ①\n".encode("cp932") + b"\xf0\x40\x80\xa0",
    b"\x81\x81\x81\x81\x81",  # a run of lead bytes: pairs from its start
    b"a\x81 \x85\x40\x82",    # bad bytes, and a lead byte cut by the end
]


@pytest.mark.parametrize("errors", ["strict", "replace", "surrogateescape"])
def test_the_incremental_decoder_at_every_cut(errors):
    for data in STREAM_TEXTS:
        for cut in range(len(data) + 1):
            ours = vokstr.IncrementalDecoder(errors)
            theirs = codecs.getincrementaldecoder("cp932")(errors)

            def run(d):
                first = outcome(d.decode, data[:cut])
                return first, d.getstate(), outcome(d.decode, data[cut:],
                                                    True)

            assert run(ours) == run(theirs), (data, cut)
        # One byte at a time, the state after each as the codec's.
        ours = vokstr.IncrementalDecoder("replace")
        theirs = codecs.getincrementaldecoder("cp932")("replace")
        for i in range(len(data)):
            piece = data[i:i + 1]
            assert ours.decode(piece) == theirs.decode(piece)
            assert ours.getstate() == theirs.getstate()
        assert ours.decode(b"", True) == theirs.decode(b"", True)


def test_the_incremental_decoder_takes_a_state_back():
    d = vokstr.IncrementalDecoder()
    assert d.decode(b"a\x95") == "a"
    state = d.getstate()
    assert state == (b"\x95", 0)
    d.reset()
    d.setstate(state)
    assert d.decode(b"\x5c") == "表"


def test_the_incremental_encoder_writes_what_encode_writes():
    text = "表示,ソ\\x|ポ ⅰ①€"
    for cut in range(len(text) + 1):
        e = vokstr.IncrementalEncoder("replace")
        assert (e.encode(text[:cut]) + e.encode(text[cut:], True)
                == vokstr.encode(text, "replace"))


INSPECTIONS = [
    (b"", {}),
    (b"a\xb1\x95\x5c\x87\x40",  # a ｱ 表 ①
     dict(ascii=1, kana=1, jis_x0208=1, nec_row13=1, strict_sjis_reject=4)),
    # ⅰ as NEC-selected IBM and as IBM, ① (NEC row 13), a user-defined code
    (b"\xee\xef\xfa\x40\x87\x40\xf0\x40",
     dict(nec_ibm=1, ibm=1, nec_row13=1, user_defined=1,
          round_trip_changes=1, first_round_trip_change=0,
          strict_sjis_reject=0)),
    (b"\x80\xa0a\x81 \x85\x40\xff",
     dict(single_extra=3, ascii=2, invalid=1, unassigned=1, first_invalid=0,
          first_undecodable=3, strict_sjis_reject=0)),
    (b"ab\x81", dict(ascii=2, invalid=1, first_invalid=2,
                     first_undecodable=2, strict_sjis_reject=2)),
]


@pytest.mark.parametrize("data,figures", INSPECTIONS)
def test_inspect_reports_each_figure(data, figures):
    report = vokstr.inspect(data)
    offsets = ("first_invalid", "first_undecodable",
               "first_round_trip_change", "strict_sjis_reject")
    expected = {name: len(data) if name in offsets else 0
                for name in report.__dataclass_fields__}
    expected.update(figures, length=len(data))
    assert {name: getattr(report, name) for name in expected} == expected
    assert report.valid == (report.first_invalid == len(data))
    assert report.round_trips == (
        outcome(lambda d: vokstr.encode(vokstr.decode(d)), data) == data)
