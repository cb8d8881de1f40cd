#!/usr/bin/python3
"""The C library's CP932 conversion against Python's codecs, through
ctypes: every single byte and every pair decoded (both policies), every
code point U+0000-U+FFFF and some above encoded, ill-formed UTF-8, and the
inspection's counts against a reference written here with the codecs.
Where Python's codec and the tables differ (its encoder, only), the test
names every such code.
Usage: python_oracle.py LIBVOKSTR"""
import ctypes
import random
import sys
import unittest

LIB = None
STRICT, REPLACE = 0, 1
OK, OUTPUT_FULL, INVALID = 0, 1, 2
BAD_BYTE, BAD_UNASSIGNED, BAD_TRUNCATED, BAD_UTF8, BAD_UNMAPPED = 1, 2, 3, 4, 5


class Progress(ctypes.Structure):
    _fields_ = [("read", ctypes.c_size_t), ("written", ctypes.c_size_t),
                ("bad_at", ctypes.c_uint64), ("bad_len", ctypes.c_uint32),
                ("bad_kind", ctypes.c_uint32)]


class Decoder(ctypes.Structure):
    _fields_ = [("consumed", ctypes.c_uint64), ("flags", ctypes.c_uint32),
                ("rest", ctypes.c_uint8 * 4)]


class Encoder(ctypes.Structure):
    _fields_ = [("consumed", ctypes.c_uint64), ("flags", ctypes.c_uint32),
                ("rest", ctypes.c_uint8 * 4)]


INSPECTION = ["first_invalid", "first_undecodable", "ascii", "kana",
              "jis_x0208", "nec_row13", "nec_ibm", "ibm", "user_defined",
              "single_extra", "unassigned", "invalid", "round_trip_changes",
              "first_round_trip_change", "strict_sjis_reject"]


class Inspection(ctypes.Structure):
    _fields_ = [(name, ctypes.c_uint64) for name in INSPECTION]


def convert(direction, data, flags):
    """One call with room for everything: (status, output, progress)."""
    state = (Decoder if direction == "decode" else Encoder)()
    getattr(LIB, f"vok_{direction}r_init")(ctypes.byref(state), flags)
    out = ctypes.create_string_buffer(3 * len(data) + 8)
    p = Progress()
    status = getattr(LIB, f"vok_{direction}")(
        ctypes.byref(state), data, len(data), 1, out, len(out), ctypes.byref(p))
    return status, out.raw[:p.written], p


def decode_all(data, flags):
    """The whole output, strict going on past each bad byte: (output, bads)."""
    state = Decoder()
    LIB.vok_decoder_init(ctypes.byref(state), flags)
    out = ctypes.create_string_buffer(3 * len(data) + 8)
    result, bads, at = b"", [], 0
    while True:
        p = Progress()
        rest = data[at:]
        status = LIB.vok_decode(ctypes.byref(state), rest, len(rest), 1, out,
                                len(out), ctypes.byref(p))
        result += out.raw[:p.written]
        at += p.read
        if status != INVALID:
            return result, bads
        bads.append((p.bad_at, p.bad_len, p.bad_kind))


def python_decode_errors(data):
    """Python's strict errors, going on one byte past each: (start, reason)."""
    errors = []
    def record(e):
        errors.append((e.start, e.reason))
        return ("", e.start + 1)
    import codecs
    codecs.register_error("vok_record", record)
    data.decode("cp932", "vok_record")
    return errors


LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))


def windows_encode(u):
    """What the tables write for a character: Python's encoder, but with
    the differences this test names (None for no code)."""
    if u in PYTHON_EXTRA:
        return None
    try:
        code = chr(u).encode("cp932")
    except UnicodeEncodeError:
        return None
    return IBM_FOR_NEC_SELECTED.get(code, code)


# Python's encoder writes a character that no code decodes to: six of
# them, which the tables (Windows without best fit) do not write.
PYTHON_EXTRA = {0x00A2: b"\x81\x91", 0x00A3: b"\x81\x92", 0x00AC: b"\x81\xca",
                0x2016: b"\x81\x61", 0x2212: b"\x81\x7c", 0x301C: b"\x81\x60"}
# Python's encoder writes the NEC-selected code (ED, EE) of a character
# that also has an IBM code (FA-FC); the tables write the IBM one.
IBM_FOR_NEC_SELECTED = {}


def setup_tables():
    by_char = {}
    for lead in LEADS:
        for trail in range(0x40, 0xFD):
            try:
                by_char.setdefault(bytes([lead, trail]).decode("cp932"), []).append(bytes([lead, trail]))
            except UnicodeDecodeError:
                pass
    for ch, codes in by_char.items():
        py = ch.encode("cp932")
        if py[0] in (0xED, 0xEE):
            ibm = [c for c in codes if 0xFA <= c[0] <= 0xFC]
            if ibm:
                IBM_FOR_NEC_SELECTED[py] = ibm[0]


class Decode(unittest.TestCase):
    def test_every_single_byte_and_pair_as_python_decodes_them(self):
        inputs = [bytes([b]) for b in range(256)] + \
                 [bytes([a, b]) for a in range(256) for b in range(256)]
        for data in inputs:
            expected = data.decode("cp932", "replace").encode("utf-8")
            self.assertEqual(convert("decode", data, REPLACE)[1], expected, data.hex())
            output, bads = decode_all(data, STRICT)
            self.assertEqual(output, expected.replace("\ufffd".encode(), b""), data.hex())
            reasons = {BAD_TRUNCATED: "incomplete multibyte sequence"}
            self.assertEqual([(at, reasons.get(kind, "illegal multibyte sequence"))
                              for at, _, kind in bads],
                             python_decode_errors(data), data.hex())

    def test_bad_bytes_are_named_by_kind_and_length(self):
        cases = [(b"ab\x85\x40", (2, 2, BAD_UNASSIGNED)),  # no character
                 (b"ab\x81\x20", (2, 1, BAD_BYTE)),        # no trail byte
                 (b"ab\xeb\xfd", (2, 1, BAD_BYTE)),
                 (b"ab\x81", (2, 1, BAD_TRUNCATED))]
        for data, bad in cases:
            status, output, p = convert("decode", data, STRICT)
            self.assertEqual((status, output, (p.bad_at, p.bad_len, p.bad_kind)),
                             (INVALID, b"ab", bad), data.hex())

    def test_user_defined_codes_come_back_byte_identical(self):
        codes = b"".join(bytes([lead, t]) for lead in range(0xF0, 0xFA)
                         for t in range(0x40, 0xFD) if t != 0x7F)
        self.assertEqual(len(codes), 2 * 1880)
        status, utf8, _ = convert("decode", codes, STRICT)
        self.assertEqual(utf8.decode("utf-8"), "".join(chr(0xE000 + i) for i in range(1880)))
        self.assertEqual(convert("encode", utf8, STRICT)[:2], (OK, codes))


class Encode(unittest.TestCase):
    def test_every_code_point_as_the_tables_write_it(self):
        for u in list(range(0x10000)) + [0x10000, 0x1F600, 0x2A6B2, 0x10FFFF]:
            if 0xD800 <= u < 0xE000:
                continue
            data = chr(u).encode("utf-8")
            code = windows_encode(u)
            status, output, p = convert("encode", data, STRICT)
            if code is None:
                self.assertEqual((status, p.bad_at, p.bad_len, p.bad_kind),
                                 (INVALID, 0, len(data), BAD_UNMAPPED), hex(u))
                self.assertEqual(convert("encode", data, REPLACE)[1], b"?")
            else:
                self.assertEqual((status, output), (OK, code), hex(u))

    def test_the_differences_from_python_are_these(self):
        self.assertEqual(len(IBM_FOR_NEC_SELECTED), 373)
        self.assertEqual(IBM_FOR_NEC_SELECTED[b"\xee\xef"], b"\xfa\x40")  # U+2170
        self.assertEqual(convert("encode", "\u2170".encode(), STRICT)[1], b"\xfa\x40")

    def test_ill_formed_utf8_as_python_reads_it(self):
        cases = [b"\x80", b"a\xbfb", b"\xc0\xaf", b"\xc1\xbf", b"\xc2", b"\xc2a",
                 b"\xe0\x80\x80", b"\xe0\x9f\xbf", b"\xe0\xa0", b"\xf0\x8f\xbf\xbf", b"\xe3\x81", b"\xe3\x81a", b"\xed\xa0\x80",
                 b"\xef\xbf", b"\xf0\x80\x80\x80", b"\xf0\x9f\x98", b"\xf4\x90\x80\x80",
                 b"\xf5\x80", b"\xff\xfe", b"\xe3\x81\xe3\x81\x82", b"\xf0\x9f\x98\x80"]
        for data in cases:
            expected = data.decode("utf-8", "replace").encode("cp932", "replace")
            self.assertEqual(convert("encode", data, REPLACE)[1], expected, data.hex())
            try:
                data.decode("utf-8")
                continue
            except UnicodeDecodeError as e:
                start, end, reason = e.start, e.end, e.reason
            status, output, p = convert("encode", data, STRICT)
            self.assertEqual((status, output, p.bad_at, p.bad_len),
                             (INVALID, data[:start], start, end - start), data.hex())
            kind = BAD_TRUNCATED if end == len(data) and "end" in reason else BAD_UTF8
            self.assertEqual(p.bad_kind, kind, data.hex())


def reference_inspection(data):
    r = dict.fromkeys(INSPECTION, 0)
    for name in ("first_invalid", "first_undecodable", "first_round_trip_change",
                 "strict_sjis_reject"):
        r[name] = len(data)
    def mark(name, at):
        r[name] = min(r[name], at)
    i = 0
    while i < len(data):
        b = data[i]
        if b < 0x80:
            r["ascii"] += 1
        elif 0xA1 <= b <= 0xDF:
            r["kana"] += 1
        elif b not in LEADS:
            r["single_extra"] += 1
            mark("first_invalid", i)
            mark("strict_sjis_reject", i)
        elif i + 1 == len(data) or not (0x40 <= data[i + 1] <= 0xFC and data[i + 1] != 0x7F):
            r["invalid"] += 1
            for name in ("first_invalid", "first_undecodable", "strict_sjis_reject"):
                mark(name, i)
        else:
            pair = data[i:i + 2]
            i += 2
            try:
                ch = pair.decode("cp932")
            except UnicodeDecodeError:
                r["unassigned"] += 1
                mark("first_undecodable", i - 2)
                mark("strict_sjis_reject", i - 2)
                continue
            name = ("nec_row13" if b == 0x87 else "nec_ibm" if b in (0xED, 0xEE)
                    else "ibm" if b >= 0xFA else "user_defined" if b >= 0xF0
                    else "jis_x0208")
            r[name] += 1
            try:
                pair.decode("shift_jis")
            except UnicodeDecodeError:
                mark("strict_sjis_reject", i - 2)
            if windows_encode(ord(ch)) != pair:
                r["round_trip_changes"] += 1
                mark("first_round_trip_change", i - 2)
            continue
        i += 1
    return r


class Inspect(unittest.TestCase):
    def test_counts_as_the_reference_gives_them(self):
        rng = random.Random(43)
        pieces = [b"abc ", b"\x82\xa0", b"\x88\x9f", b"\x87\x40", b"\x87\x90", b"\xed\x40",
                  b"\xee\xef", b"\xfa\x40", b"\xfa\x54", b"\xf0\x40", b"\xb1", b"\x80",
                  b"\xa0", b"\xfd", b"\x85\x40", b"\x81", b"\x81\x20", b"\xeb\x40", b"\x81\x5f"]
        texts = [b"", b"plain ascii text that is long enough for blocks" * 3, b"\x81"]
        for _ in range(300):
            texts.append(b"".join(rng.choice(pieces) for _ in range(rng.randrange(60))))
        every_pair = bytes(x for a in LEADS for t in range(0x40, 0xFD) for x in (a, t))
        texts.append(every_pair)
        for data in texts:
            r = Inspection()
            self.assertEqual(LIB.vok_inspect(data, len(data), ctypes.byref(r)), 0)
            got = {name: getattr(r, name) for name in INSPECTION}
            self.assertEqual(got, reference_inspection(data), data.hex())
            first = ctypes.c_size_t()
            LIB.vok_validate(data, len(data), ctypes.byref(first))
            self.assertEqual(r.first_invalid, first.value)

    def test_the_398_codes_that_change(self):
        every_pair = bytes(x for a in LEADS for t in range(0x40, 0xFD) for x in (a, t))
        r = Inspection()
        LIB.vok_inspect(every_pair, len(every_pair), ctypes.byref(r))
        self.assertEqual((r.round_trip_changes, r.user_defined), (398, 1880))


if __name__ == "__main__":
    LIB = ctypes.CDLL(sys.argv.pop(1))
    setup_tables()
    unittest.main()
