#!/usr/bin/env python3
"""The Python module's conversion against the routes Python users have, in
one run, on the conversion bench's texts (bench/make_conv_inputs.py: an
edict-like text with about 18% of its bytes >= 0x80, the kanji-dense
manual pages, ASCII lines).

Routes, each text, interleaved run by run (the best of --runs):

  copy           bytes(memoryview(data)): a new object of the same bytes,
                 the floor of any route that makes one
  decode         bytes.decode("cp932")                 vokstr.decode
  to UTF-8       decode("cp932").encode("utf-8")       vokstr.to_utf8
  encode         str.encode("cp932")                   vokstr.encode
  from UTF-8     decode("utf-8").encode("cp932")       vokstr.from_utf8
  stream         codecs' cp932 IncrementalDecoder      vokstr.IncrementalDecoder
                 over 64 KiB pieces
  inspect        vokstr.validate, vokstr.inspect

Every route's result is checked against the codec's before it is timed;
one that differs is reported as wrong, with no time. (vokstr.encode
writes the IBM code of the 373 characters the codec writes as NEC-selected
IBM codes, Windows' choice: its check is that result, and decoding it
gives the text back.) Ratios are in-run: the codec route's best time over
vokstr's.

    python3 bench/python_conversion.py --dir DIR [--runs 5] [--json OUT]

DIR holds edict.txt, kanji.txt and ascii.txt; scripts/python_bench.sh
makes them and installs the wheel.
"""

import argparse
import codecs
import gc
import json
import os
import pathlib
import sys
import time

import vokstr

PIECE = 1 << 16
TEXTS = ["edict.txt", "kanji.txt", "ascii.txt"]


def windows_encoding(text):
    """The codec's bytes for `text`, with the IBM code where Windows
    writes it (the codec writes the NEC-selected one)."""
    ibm = {}
    for lead in [*range(0xED, 0xEF), *range(0xFA, 0xFD)]:
        for trail in range(0x40, 0xFD):
            code = bytes([lead, trail])
            try:
                ch = code.decode("cp932")
            except UnicodeDecodeError:
                continue
            if lead >= 0xFA and ch.encode("cp932")[0] in (0xED, 0xEE):
                ibm.setdefault(ch, code)
    pieces = text.split("\n")
    return b"\n".join(b"".join(ibm.get(c) or c.encode("cp932") for c in p)
                      if any(c in ibm for c in p) else p.encode("cp932")
                      for p in pieces)


def stream(decoder, data):
    return "".join(decoder.decode(data[i:i + PIECE], i + PIECE >= len(data))
                   for i in range(0, max(len(data), 1), PIECE))


def routes(data):
    """(job, route, function, expected result) for one text."""
    text = data.decode("cp932")
    utf8 = text.encode("utf-8")
    encoded = windows_encoding(text)
    incremental = codecs.getincrementaldecoder("cp932")
    return [
        ("copy", "bytes(memoryview(data))", lambda: bytes(memoryview(data)),
         data),
        ("decode", "bytes.decode('cp932')", lambda: data.decode("cp932"),
         text),
        ("decode", "vokstr.decode", lambda: vokstr.decode(data), text),
        ("to UTF-8", "decode('cp932').encode('utf-8')",
         lambda: data.decode("cp932").encode("utf-8"), utf8),
        ("to UTF-8", "vokstr.to_utf8", lambda: vokstr.to_utf8(data), utf8),
        ("encode", "str.encode('cp932')", lambda: text.encode("cp932"),
         text.encode("cp932")),
        ("encode", "vokstr.encode", lambda: vokstr.encode(text), encoded),
        ("from UTF-8", "decode('utf-8').encode('cp932')",
         lambda: utf8.decode("utf-8").encode("cp932"), text.encode("cp932")),
        ("from UTF-8", "vokstr.from_utf8", lambda: vokstr.from_utf8(utf8),
         encoded),
        ("stream", "codecs cp932 IncrementalDecoder",
         lambda: stream(incremental(), data), text),
        ("stream", "vokstr.IncrementalDecoder",
         lambda: stream(vokstr.IncrementalDecoder(), data), text),
        ("inspect", "vokstr.validate", lambda: vokstr.validate(data),
         vokstr.validate(data)),
        ("inspect", "vokstr.inspect", lambda: vokstr.inspect(data).length,
         len(data)),
    ]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--dir", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--json")
    args = ap.parse_args()
    print(f"vokstr {vokstr.__version__} from {vokstr.__file__}; Python "
          f"{sys.version.split()[0]}; GLIBC_TUNABLES="
          f"{os.environ.get('GLIBC_TUNABLES', '')}")
    figures = []
    failed = False
    for name in TEXTS:
        data = (pathlib.Path(args.dir) / name).read_bytes()
        high = sum(data.count(bytes([b])) for b in range(0x80, 0x100))
        print(f"\n{name}: {len(data) / 1e6:.1f} MB, "
              f"{100 * high / len(data):.0f}% of bytes >= 0x80")
        jobs = routes(data)
        best = {}
        for job, route, fn, expected in jobs:
            if fn() != expected:
                best[route] = None
                failed = True
        for _ in range(args.runs):
            for job, route, fn, expected in jobs:
                if route in best and best[route] is None:
                    continue
                gc.collect()
                start = time.perf_counter()
                fn()
                took = time.perf_counter() - start
                best[route] = min(best.get(route, took), took)
        first = {}
        print("| job | route | best s | MB/s | codec route / this |")
        print("|---|---|---|---|---|")
        for job, route, _, _ in jobs:
            seconds = best[route]
            first.setdefault(job, seconds)
            if seconds is None:
                print(f"| {job} | {route} | wrong | | |")
                continue
            ratio = (f"{first[job] / seconds:.2f}x"
                     if first[job] and job not in ("copy", "inspect")
                     else "")
            print(f"| {job} | {route} | {seconds:.4f} | "
                  f"{len(data) / seconds / 1e6:,.0f} | {ratio} |")
            figures.append({"text": name, "job": job, "route": route,
                            "seconds": seconds, "bytes": len(data)})
        del jobs, data
    if args.json:
        pathlib.Path(args.json).write_text(json.dumps(figures, indent=1))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
