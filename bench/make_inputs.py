#!/usr/bin/env python3
"""Writes the benchmark inputs and their case list.

Every input is written once per size as a Shift_JIS (CP932) file, cut on a
line end where it has one, so that no double-byte character is split.
cases.tsv lists one row per input file, separator and comparison mode; the
C++ suite, dll_timing and the Python peers all read it, so every route sees
the same bytes.
"""

import argparse
import os
import random

SIZES = {"64K": 64 << 10, "1M": 1 << 20, "4M": 4 << 20, "16M": 16 << 20,
         "32M": 32 << 20, "64M": 64 << 20}

# The replacement used by every ReplaceAll and Replace case.
NEW = b"##"

# Double-byte characters whose trail byte is 0x5C or 0x5B:
# 表 ソ 能 十 予 (trail 0x5C), ゼ ー (trail 0x5B).
TRAIL_CHARS = [b"\x95\x5c", b"\x83\x5c", b"\x94\x5c", b"\x8f\x5c",
               b"\x97\x5c", b"\x83\x5b", b"\x81\x5b"]

# Double-byte characters whose trail byte is an ASCII letter:
# ア (0x41), ヂ (0x61), ッ (0x62), Ｂ (0x61), ａ ｂ (0x81, 0x82 trails).
LETTER_TRAIL_CHARS = [b"\x83\x41", b"\x83\x61", b"\x83\x62", b"\x82\x61",
                      b"\x82\x81", b"\x82\x82"]

WORDS = [b"alpha", b"beta", b"gamma", b"delta", b"omega", b"sigma", b"kappa",
         b"lambda", b"theta", b"zeta"]


def trail_text(rng, size):
    """Runs of double-byte characters with trail 0x5C/0x5B, with a real
    backslash or '[' now and then."""
    out = bytearray()
    column = 0
    while len(out) < size:
        roll = rng.random()
        if roll < 0.03:
            out += b"\\"
        elif roll < 0.06:
            out += b"["
        else:
            out += rng.choice(TRAIL_CHARS)
        column += 1
        if column == 40:
            out += b"\r\n"
            column = 0
    return bytes(out)


def csv_text(rng, size):
    """Pure ASCII CSV: eight fields a row."""
    out = bytearray()
    while len(out) < size:
        fields = []
        for _ in range(8):
            if rng.random() < 0.5:
                fields.append(str(rng.randrange(1000000)).encode())
            else:
                fields.append(rng.choice(WORDS))
        out += b",".join(fields) + b"\r\n"
    return bytes(out)


def mixed_text(rng, size):
    """Japanese and ASCII mixed, with the folded separators in both cases,
    some of them split by a double-byte character whose trail is a
    letter."""
    pieces = [b"ab", b"AB", b"aB", b"a-b", b"A-B", b",ab", b",AB",
              b"A\x82\x61", b"a\x82\x61", b"A\x82\x81",
              b"\x83\x61b", b"\x83\x41B", b"x", b"y", b"-", b","]
    out = bytearray()
    column = 0
    while len(out) < size:
        roll = rng.random()
        if roll < 0.25:
            out += rng.choice(pieces)
        elif roll < 0.45:
            out += rng.choice(LETTER_TRAIL_CHARS)
        elif roll < 0.65:
            out += rng.choice(TRAIL_CHARS)
        else:
            out += rng.choice(WORDS)
        column += 1
        if column == 24:
            out += b"\r\n"
            column = 0
    return bytes(out)


def every_text(_rng, size):
    """A separator at every character."""
    return b"," * size


def repeat(unit, size):
    return unit * (size // len(unit) + 1)


# Kanji whose trail byte is no ASCII character: 漢 字 日 本 語 文 書
KANJI = [b"\x8a\xbf", b"\x8e\x9a", b"\x93\xfa", b"\x96\x7b", b"\x8c\xea",
         b"\x95\xb6", b"\x8f\x91"]

# The longest separator of the length cases; shorter ones are its prefixes.
# Its letters occur in no word of WORDS, and its first one nowhere else in
# it, so that no occurrence can overlap another.
LONG_SEP = b"q" + bytes(random.Random(64).choice(b"cfjnruvwxy")
                        for _ in range(63))
# Separators that overlap themselves: period 10, likewise of letters that no
# word holds.
PERIODIC_SEP = (b"qxjwvyfcur" * 7)[:64]


def kanji_text(rng, size):
    """Double-byte characters only, none with an ASCII trail byte."""
    return b"".join(rng.choice(KANJI) for _ in range(size // 2 + 1))


def seplen_text(rng, size, sep=LONG_SEP, random_case=0.5):
    """Words and kanji, with `sep` every hundred bytes or so: in random case
    with the chance `random_case`, else as it is."""
    out = bytearray()
    while len(out) < size:
        for _ in range(rng.randrange(8, 16)):
            out += rng.choice(WORDS + TRAIL_CHARS) + b" "
        if rng.random() >= random_case:
            out += sep
        else:
            out += bytes(c ^ 0x20 if rng.random() < 0.5 else c for c in sep)
        out += b"\r\n"
    return bytes(out)


def cut(data, size):
    """The first `size` bytes of data repeated, cut back to a line end when
    the text has one near the end."""
    while len(data) < size:
        data = data * 2
    head = data[:size]
    end = head.rfind(b"\n", max(0, size - 65536))
    return head if end < 0 else head[:end + 1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corpus", required=True,
                        help="the real-text corpus in CP932")
    parser.add_argument("--out", required=True, help="folder of the inputs")
    parser.add_argument("--sizes", default="64K,1M,16M,64M")
    args = parser.parse_args()
    sizes = args.sizes.split(",")
    os.makedirs(args.out, exist_ok=True)

    with open(args.corpus, "rb") as f:
        corpus = f.read()

    biggest = max(SIZES[s] for s in sizes)
    rng = random.Random(20240611)
    # input name -> (bytes, [(separator label, separator bytes, mode)])
    yen = [("backslash", b"\\", 0)]
    inputs = {
        "ja-man": (corpus, [
            ("comma", b",", 0), ("lf", b"\n", 0), ("backslash", b"\\", 0),
            ("touten", b"\x81\x41", 0), ("bar", b"|", 0), ("fb", b"fb", 0),
            ("bs-fi", b"\\fI", 0), ("file", b"file", 0)]),
        "trail": (trail_text(rng, 1 << 20), [
            ("backslash", b"\\", 0), ("bracket", b"[", 0)]),
        "csv": (csv_text(rng, 1 << 20), [
            ("comma", b",", 0), ("never", b"#", 0)]),
        "mixed": (mixed_text(rng, 1 << 20), [
            ("ab", b"ab", 0), ("comma-ab", b",ab", 0), ("a-b", b"a-b", 0),
            ("a-fullB", b"A\x82\x61", 0)]),
        "every": (every_text(rng, biggest), [("comma", b",", 0)]),
        # Every byte a hit on a character boundary.
        "yen": (b"\\" * biggest, yen),
        # 表 repeated: every other byte a candidate, none a hit.
        "kanji5c": (repeat(b"\x95\x5c", biggest), yen),
        "kanji": (kanji_text(rng, 1 << 20), yen),
    }
    # Runs of lead bytes before each candidate: after an even run it is a
    # hit, after an odd one the trail byte of a character.
    # Each ends after a whole unit, so that no lead byte stands alone there.
    units = {"kanji5c": 2, "kanji": 2}
    for run in (8, 64, 255, 512):
        inputs[f"lead{run}"] = (repeat(b"\x81" * run + b"\\", biggest), yen)
        units[f"lead{run}"] = run + 1
    inputs["seplen"] = (seplen_text(rng, 1 << 20), [
        (f"len{n}-m{mode}", LONG_SEP[:n], mode)
        for n in (1, 2, 4, 16, 64) for mode in (0, 1)])
    # Every copy in random case; every copy as it is; separators that
    # overlap themselves, in random case.
    inputs["seplen-case"] = (seplen_text(rng, 1 << 20, random_case=1), [
        (f"len{n}-m0", LONG_SEP[:n], 0) for n in (4, 16, 64)])
    inputs["seplen-exact"] = (seplen_text(rng, 1 << 20, random_case=0), [
        (f"len{n}-m{mode}", LONG_SEP[:n], mode)
        for n in (4, 16, 64) for mode in (0, 1)])
    inputs["overlap"] = (seplen_text(rng, 1 << 20, PERIODIC_SEP, 1), [
        (f"len{n}-m0", PERIODIC_SEP[:n], 0) for n in (16, 64)])
    # A 4 KB line of commas, written under the 1M label only.
    inputs["comma4k"] = (every_text(rng, 4096), [("comma", b",", 0)])
    fixed = {"comma4k": 4096}
    # Replacements of the length cases keep the length.
    same_length = {"seplen", "seplen-case", "seplen-exact", "overlap"}

    rows = []
    for name, (data, separators) in inputs.items():
        for label in sizes:
            if name in fixed and label != "1M":
                continue
            path = os.path.join(args.out, f"{name}-{label}.sjis")
            body = cut(data, min(SIZES[label], fixed.get(name, SIZES[label])))
            unit = units.get(name, 1)
            body = body[:len(body) // unit * unit]
            if not os.path.exists(path) or os.path.getsize(path) != len(body):
                with open(path + ".tmp", "wb") as f:
                    f.write(body)
                os.replace(path + ".tmp", path)
            for sep_label, sep, mode in separators:
                new = b"#" * len(sep) if name in same_length else NEW
                rows.append("\t".join([name, label, str(len(body)), path,
                                       sep_label, sep.hex(), new.hex(),
                                       str(mode)]))

    with open(os.path.join(args.out, "cases.tsv"), "w") as f:
        f.write("input\tsize\tbytes\tpath\tseparator\tsep_hex\tnew_hex\t"
                "mode\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
