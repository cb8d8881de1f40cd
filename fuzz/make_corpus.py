#!/usr/bin/env python3
"""Writes the seed corpus of both fuzz targets (fuzz/corpus/<target>/).

Each seed is one input in the layout of fuzz_input.h:
  [mode byte][field byte][separator length][new length] separator new source
or, with bit 7 of the separator length set, with the extension byte after
the header (a failing build of the chain, a source written in pieces).
The committed files are the output of this script; rerun it after editing
the list (it rewrites the seed_* files and leaves crash reproducers alone).
"""
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TARGETS = ["vok_diff_fuzz", "vok_oom_fuzz"]


def h(text):
    """Hex pairs, "95 5C 5C", or plain ASCII prefixed with '='."""
    if text.startswith("="):
        return text[1:].encode("latin-1")
    return bytes.fromhex(text)


def seed(source, sep, new=b"", mode=0, field=1, chain=False,
         null_source=False, null_sep=False, null_new=False, records=False,
         fail_build=0, fail_longer=False, pieces=None):
    """pieces: the source as a list of (times, bytes), in place of source."""
    m = mode | (8 if chain else 0) | (16 if null_source else 0) \
        | (32 if null_sep else 0) | (64 if null_new else 0) \
        | (128 if records else 0)
    assert len(sep) < 128 and len(new) < 256
    ext = fail_build | (8 if fail_longer else 0) | (16 if pieces else 0)
    if pieces:
        source = b"".join(encode_pieces(times, unit) for times, unit in pieces)
    if ext == 0:
        return bytes([m, field & 0xFF, len(sep), len(new)]) + sep + new \
            + source
    return bytes([m, field & 0xFF, 0x80 | len(sep), len(new), ext]) + sep \
        + new + source


def repeats(r):
    """How often fuzz_input.h writes a piece with repeat byte r."""
    return r + 1 if r < 32 else (r - 30) * 32


def encode_pieces(times, unit):
    """[r][l][unit] records that write `unit` exactly `times` times."""
    assert 0 < len(unit) < 256
    out = b""
    while times > 0:
        if times >= 64:
            r = min(times // 32, 225) + 30
        else:
            r = min(times, 32) - 1
        out += bytes([r, len(unit)]) + unit
        times -= repeats(r)
    return out


SEEDS = []


def add(*args, **kw):
    SEEDS.append(seed(*args, **kw))


# Trail bytes equal to 5C, '[', '|' and letters, as separators and inside
# double-byte characters of the source.
add(h("61 5C 62 95 5C 63 5C 64"), h("5C"), h("2F"))
add(h("95 5C 5C 41"), h("5C"), h("2F 2F"), field=2)
add(h("95 5C 5C"), h("5C 5C"), h("2F"))
add(h("95 5C 5C"), h("5C 5C"), h("2F"), mode=1)
add(h("83 5B 5B 61 5B"), h("5B"), h("=x"), field=2)
add(h("83 7C 7C 82 7C 7C"), h("7C"), h("=--"), field=3)
add(h("82 61 61 41 82 41"), h("61"), h("=Z"), field=2)
add(h("83 41 41 61 83 61"), h("=a"), h(""), field=3)
add(h("31 61 83 61 32"), h("61 83 41"), h("23"), field=2)
add(h("31 58 82 61 32 58 82 41 33 58 82 61 34"), h("78 82 61"), h("23"),
    field=3)
add(h("61 82 41 61 82 61"), h("41 82 61"), h("=++"))
add(h("83 40 40 81 40 40"), h("40"), h("3B"), field=2)
add(h("81 40 40 40"), h("40 40"), h("3B"))
add(h("81 40 40 40"), h("40 40"), h("3B"), mode=2)
add(h("E0 7E 7E FC FC FC"), h("7E"), h("3B"), field=2)
add(h("FC FC FC FC"), h("FC"), h("3B"), field=2)
# Lone lead bytes at the end of the source and of the separator.
add(h("61 2C 81"), h("2C"), h("3B"), field=2)
add(h("41 81"), h("81"), h("3B"))
add(h("41 81 41 81 40 41 81"), h("41 81"), h("=-"), field=3)
add(h("9F"), h("9F"), h("=x"))
add(h("61 E0"), h("E0"), h(""), field=2)
add(h("2C 2C FC"), h("2C FC"), h("=ab"))
# 80, A0 and FD to FF, which are no lead bytes, and a lead byte before them.
add(h("80 2C A0 2C FD FE FF"), h("2C"), h("=;"), field=4)
add(h("80 80 81 80 80"), h("80"), h("=_"), field=2)
add(h("A0 A0 81 A0 A0"), h("A0"), h("=_"), field=3)
add(h("FD 81 FD FD"), h("FD"), h("=_"), field=2)
add(h("FF FF FF FF FF"), h("FF FF"), h("=_"), field=2)
add(h("FE 7F FE 7F 81 7F"), h("7F"), h("=_"), field=3)
# Half-width katakana: single bytes of the trail class.
add(h("B1 B2 B3 2C B4 B2"), h("B2"), h("=="), field=2)
add(h("B1 61 B1 41 81 B1 61"), h("B1 61"), h("=#"), field=2)
add(h("DF 61 62 DF 41 42"), h("=ab"), h("=+"), field=3)
# Separators longer than the source.
add(h("=ab"), h("=abc"), h("=x"))
add(h("95"), h("95 5C"), h("=x"))
add(h("2C"), h("2C 2C 2C"), h("=x"), field=2)
# Separators of every kind.
add(h("=a,b,,c"), h("=,"), h("=;"), field=3)
add(h("=a\\b\\\\c"), h("=\\"), h("=/"), field=3)
add(h("=xABxabxAbx"), h("=ab"), h("=--"), field=4)
add(h("=x,ab,AB,aB"), h("=,ab"), h("=+"), field=2)
add(h("=xa-bA-Ba-Bx"), h("=a-b"), h("=="), field=3)
add(h("41 82 61 61 82 61 61 82 41"), h("41 82 61"), h("=#"), field=2)
add(h("81 41 61 81 41 41 81 41"), h("81 41 61"), h("=#"), field=2)
add(h("5C 5C 95 5C 5C 5C"), h("5C 5C"), h("=/"), field=2)
add(h("40 40 81 40 40 40"), h("40 40"), h("=/"), field=2)
add(h("=a\tb\tc"), h("09"), h("=,"), field=3)
add(h("=a\r\nb\r\n"), h("0D 0A"), h("0A"), field=3)
add(h("=a::b:::c"), h("=::"), h("=."), field=3)
add(h("=xANDyandz"), h("=AND"), h("=&"), field=2)
add(h("=and and "), h("=and "), h("="), field=2)
add(h("41 81 40 61 81 40"), h("41 81 40"), h("=x"), field=2)
add(h("82 61 82 41 82 61"), h("82 61"), h("=x"), field=2)
add(h("=1a1A2a"), h("=1a"), h("=x"), field=3)
add(h("2C 61 2C 41 83 61"), h("2C 61"), h("=x"), field=2)
# Every mode value, the mode set once for a chain, both call orders.
for m in range(8):
    add(h("=xAbyabzAB"), h("=ab"), h("=-"), mode=m, field=2)
    add(h("=xAbyabzAB"), h("=ab"), h("=-"), mode=m, field=2, chain=True)
# Null handles and empty texts, and field numbers at the edges.
add(b"", h("=,"), h("=x"), null_source=True)
add(h("=a,b"), b"", h("=x"), null_sep=True, field=2)
add(h("=a,b"), h("=,"), b"", null_new=True, field=2)
add(h("=a,b"), h("=,"), h("=x"), null_source=True, null_sep=True,
    null_new=True, field=0)
add(h("=a,b"), h("=,"), h("=x"), field=0)
# The same arguments as records that hold no text (null buffer, negative
# length) instead of null handles.
add(b"abc", h("=,"), h("=x"), null_source=True, records=True)
add(h("=a,b"), b",", h("=x"), null_sep=True, records=True, field=2)
add(h("=a,b"), h("=,"), b"xyz", null_new=True, records=True, field=2)
add(h("=a,b"), h("=,"), h("=x"), null_source=True, null_sep=True,
    null_new=True, records=True, field=1)
add(h("=a,b"), h("=,"), h("=x"), field=-1)
add(h("=a,b"), h("=,"), h("=x"), field=127)   # INT32_MAX
add(h("=a,b"), h("=,"), h("=x"), field=-128)  # INT32_MIN
add(h("=a,b"), h(""), h("=x"), field=1)
add(b"", h(""), h(""), field=1)
# The output buffer's growth: d = 59 gives K = 17, so 40 hits grow it twice.
add(b"," * 40, h("=,"), b"=" * 60, field=20)
add(b"ab" * 30, h("=AB"), b"#" * 120, field=5)
add(h("61 82 61 2C 41 82 61 2C 61 82 41") * 4, h("41 82 61"), b"+" * 200)
add(b"x" * 100, h("=x"), h("=yy"), field=100)
add(b"aaaa", h("=aa"), h("=b"), field=3)
add(b"a---b", h("=--"), h("=+"), field=2)

# The vector kernels work in blocks of 16 and 32 starts: texts longer than a
# block or two, matches on either side of a block edge, in the last partial
# block, and dense runs of candidates.
for length in (15, 16, 17, 31, 32, 33, 63, 64, 65, 100):
    for at in sorted({0, 15, 16, 31, 32, length - 2, length - 1}):
        if at < 0 or at + 1 > length:
            continue
        text = bytearray(b"x" * length)
        text[at] = ord(",")
        add(bytes(text), h("=,"), h("=;"), field=2)
for length in (33, 64, 65, 97):
    text = bytearray(b"ab" * (length // 2) + b"a" * (length % 2))
    add(bytes(text), h("=AB"), h("=#"), field=(length // 4))
    add(bytes(text), h("=bA"), h("=#"), field=3)
    add(bytes(text), h("=aba"), h("="), field=2)
# Dense candidates that fail inside double-byte characters: 81 5C pairs.
add(h("81 5C") * 40 + h("5C"), h("5C"), h("=/"), field=2)
add(h("81 81") * 40 + h("81"), h("81"), h("=/"), field=2)
add(h("81") * 71 + h("40 40"), h("40"), h("=/"), field=2)
add(h("81") * 70 + h("40 40"), h("40"), h("=/"), field=2)
# A long folded separator whose first and last bytes pass everywhere.
add(b"a" * 60 + b"b" + b"A" * 30, b"a" * 20 + b"B", h("=!"), field=2)
add((h("41 82 61") + b"-") * 20, h("41 82 61"), h("=+"), field=5)
add(b"\\" * 50, h("=\\\\"), h("=/"), field=7)

# Pieces: texts past the engine's thresholds from short inputs. A lead run
# across whole blocks before 81 81 pairs; 1,025 and 1,500 occurrences, past
# the 1,024 kept while counting, the 1,024th not at a block's end; dense
# one-byte hits through the expansion table with two different bytes; long
# lead runs before a backslash; a long separator ending in a lone lead byte
# at a block's end.
add(b"", h("81 81"), h("=="), field=100, pieces=[(1, b"a"), (300, h("81"))])
add(b"", h("=,"), h("==="), field=1025,
    pieces=[(1, b"x"), (1025, b"a,")])
add(b"", h("=,"), h("==="), field=1400, pieces=[(1, b"x"), (1500, b"a,")])
add(b"", h("=,"), h("=XY"), field=3, pieces=[(200, b"a,")])
add(b"", h("=,"), h("=X"), field=3, pieces=[(700, b","), (30, b"ab")])
add(b"", h("5C"), h("=/"), field=2,
    pieces=[(1, b"a"), (6001, h("81")), (1, h("5C 5C"))])
add(b"", h("5C"), h("=/"), field=2,
    pieces=[(1, b"a"), (6000, h("81")), (1, h("5C 5C"))])
lone = h("5C") + b"q" * 63 + h("81")
add(b"", lone, h("=/"), field=2, pieces=[(63, b"."), (2, lone), (1, b"..")])
add(b"", h("=abab"), h("=-"), field=2, pieces=[(600, b"ab")])
add(b"", h("=,"), b"@" * 70, field=2, pieces=[(300, b"xy,")])
# Separators longer than a vector or a block. Folding ones with letters of
# both cases late in them (z and Z too, past the 32 bytes that the kernels
# keep in their head, and past 64), and bytes 0x20 away from a letter that
# must not fold; the text holds them in the other case, and with one late
# letter wrong. Lone-lead ones longer than a block whose occurrences end on
# a block's last byte (of 32 and of 64), inside text, and thousands of them.
def flip(b):
    return bytes(c ^ 0x20 if chr(c).isalpha() else c for c in b)


late = b"x" * 30 + b"aZ@[" + b"q" * 30 + b"Zaz`{" + b"yA" * 50
for L in (36, 63, 70, 127):
    p = late[:L - 1] + b"z"
    add(b"", p, h("=#"), field=2,
        pieces=[(3, b"-"), (2, flip(p)), (1, flip(p)[:-1] + b"y"),
                (1, b"-" * 64)])
    add(b"", p, h("=#"), field=2,
        pieces=[(1, b"-"), (300, flip(p) + b"-")])
for L in (33, 65, 100, 127):
    p = h("5C") + b"q" * (L - 4) + h("81 5C 81")
    for end in (63, 95, 127, 191):
        if end + 1 < L:
            continue
        add(b"", p, h("=/"), field=2,
            pieces=[(end + 1 - L, b"."), (3, p), (1, b"..")])
    add(b"", p, h("=/"), field=3, pieces=[(1, b"."), (2000 // L + 40, p)])
# The chain with its k-th build failing: a null string, or a longer one.
for k in range(1, 6):
    add(h("=a,b,c"), h("=,"), h("=;"), field=2, fail_build=k)
    add(h("=a,b,c"), h("=,"), h("=;"), field=2, fail_build=k,
        fail_longer=True, chain=True)
add(b"", h("=,"), h("=;"), field=5, fail_build=3, pieces=[(2000, b"a,")])


def main():
    for target in TARGETS:
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            if name.startswith("seed_"):
                os.remove(os.path.join(folder, name))
        for i, data in enumerate(SEEDS):
            digest = hashlib.sha1(data).hexdigest()[:8]
            with open(os.path.join(folder, "seed_%03d_%s" % (i, digest)),
                      "wb") as f:
                f.write(data)
    print("%d seeds for each of %s" % (len(SEEDS), ", ".join(TARGETS)),
          file=sys.stderr)


if __name__ == "__main__":
    main()
