"""Corpora in cp932: Japanese manual pages from the machine (roff source,
full of backslashes) and a generated text crowded with the double-byte
characters whose second byte is 0x5C or 0x7C."""

import gzip
import pathlib
import random

import pytest

MANPAGES = pathlib.Path("/usr/share/man/ja/man1")


def trail_chars(trail):
    """Every assigned cp932 double-byte character whose second byte is
    `trail`, as bytes (FA5C among them, which encoding would turn into
    ED40)."""
    out = []
    for lead in [*range(0x81, 0xA0), *range(0xE0, 0xFD)]:
        code = bytes([lead, trail])
        try:
            code.decode("cp932")
        except UnicodeDecodeError:
            continue
        out.append(code)
    return out


def _cp932(s):
    return s.encode("cp932")


# The pieces of the generated text: characters that fool bytes methods,
# the separators and patterns under test, letters of both cases, and
# single-byte katakana, whose bytes can also be second bytes.
PIECES = (
    trail_chars(0x5C) + trail_chars(0x7C) +
    [_cp932(s) for s in ["表示", "、", "ソ", "ポ", "Ａ", "ａ", "ｱｲｳ", "漢字"]] +
    [b",", b"\t", b"\\", b"|", b"@", b"[", b"a", b"A", b"b", b"B", b"ab",
     b"Ab", b"x", b" ", b"\r"])


def generated(seed, size):
    rng = random.Random(seed)
    out = bytearray()
    while len(out) < size:
        out += rng.choice(PIECES)
        if rng.random() < 0.04:
            out += rng.choice([b"\n", b"\r\n", b"\n\n"])
        if rng.random() < 0.01:
            out += _cp932("C:\\表\\ソ\\能\\予定表.txt")
    return bytes(out)


def manpages(size):
    """Man page sources in cp932, every third line ended by CR LF."""
    if not MANPAGES.is_dir():
        pytest.skip("no Japanese manual pages (Debian package manpages-ja)")
    text = []
    total = 0
    for page in sorted(MANPAGES.glob("*.gz")):
        source = gzip.decompress(page.read_bytes()).decode("utf-8", "replace")
        text.append(source)
        total += len(source)
        if total > size:
            break
    lines = "".join(text).split("\n")
    crlf = "\n".join(line + "\r" if k % 3 == 0 else line
                     for k, line in enumerate(lines))
    return crlf.encode("cp932", "replace")
