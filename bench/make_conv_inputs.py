#!/usr/bin/python3
"""Writes the conversion bench's three CP932 texts from the manual-page
corpus (bench/make_corpus.sh): ascii.txt, its ASCII lines only; edict.txt,
dictionary lines in the shape of a Japanese-English word list (a headword
and its reading in double-byte characters, then English glosses), with
about 18% of its bytes >= 0x80; kanji.txt, the corpus itself. Each is
repeated to SIZE bytes.
Usage: make_conv_inputs.py CORPUS OUT_DIR [SIZE_MB]"""
import os
import random
import re
import sys


def repeat(data, size):
    return (data * (size // len(data) + 1))[:size]


def main():
    corpus = open(sys.argv[1], "rb").read()
    out = sys.argv[2]
    size = int(sys.argv[3] if len(sys.argv) > 3 else 32) * 1000 * 1000
    os.makedirs(out, exist_ok=True)
    lines = corpus.split(b"\n")
    ascii_lines = b"\n".join(l for l in lines if l and max(l) < 0x80) + b"\n"
    text = corpus.decode("cp932")
    words = re.findall(r"[\u4e00-\u9fff\u3040-\u30ff]{1,4}", text)
    kana = [w for w in words if all("\u3041" <= c <= "\u3093" for c in w)]
    english = re.findall(rb"[A-Za-z]{2,12}", ascii_lines)
    rng = random.Random(18)
    entries = []
    for _ in range(200000):
        head = rng.choice(words)
        gloss = "/".join(" ".join(w.decode() for w in rng.choices(english, k=rng.randrange(1, 5)))
                         for _ in range(rng.randrange(2, 6)))
        entries.append(f"{head} [{rng.choice(kana)}] /{gloss}/\n")
    edict = "".join(entries).encode("cp932")
    # Cut the file from whole lines.
    for name, data in (("ascii.txt", ascii_lines), ("edict.txt", edict), ("kanji.txt", corpus)):
        body = repeat(data, size)
        body = body[:body.rfind(b"\n") + 1]
        with open(os.path.join(out, name), "wb") as f:
            f.write(body)
        high = sum(1 for b in body if b >= 0x80) / len(body)
        print(f"{name}: {len(body)} bytes, {100 * high:.1f}% >= 0x80")


if __name__ == "__main__":
    main()
