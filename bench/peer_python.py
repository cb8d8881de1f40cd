#!/usr/bin/env python3
"""Python peers of the four text operations, timed inside Python.

Two routes over the same files as the C++ suite:
  py-bytes  bytes.count/split/replace: blind to Shift_JIS;
  py-str    decode cp932, str.count/split/replace, encode: correct.
In the cases of mode 0, a separator with an ASCII letter matches letters in
either case (as the library does); both routes then use a regular expression with
IGNORECASE, ASCII-only folding.

Writes one JSON record per benchmark: name (op/input/size/separator/route),
MB/s, and the answer (the field count, or crc32:length of a string result)
for the comparison with the library.
"""

import argparse
import json
import re
import time
import zlib

ROUTES = ("py-bytes", "py-str")


def folds(sep):
    """True when the separator holds a single-byte ASCII letter."""
    i = 0
    while i < len(sep):
        b = sep[i]
        if (0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC) and i + 1 < len(sep):
            i += 2
            continue
        if 0x41 <= b <= 0x5A or 0x61 <= b <= 0x7A:
            return True
        i += 1
    return False


def digest(data):
    return "%08x:%d" % (zlib.crc32(data) & 0xFFFFFFFF, len(data))


def bytes_ops(sep, new, folded):
    """The four operations on raw bytes."""
    if folded:
        rx = re.compile(re.escape(sep), re.IGNORECASE)
        repl = new.replace(b"\\", b"\\\\")
        return {
            "count": lambda t: len(rx.findall(t)) + 1,
            "nth": lambda t, n: (rx.split(t) + [b""] * n)[n - 1],
            "replaceall": lambda t: rx.sub(repl, t),
            "replace": lambda t: rx.sub(repl, t, count=1),
        }
    return {
        "count": lambda t: t.count(sep) + 1,
        "nth": lambda t, n: (t.split(sep) + [b""] * n)[n - 1],
        "replaceall": lambda t: t.replace(sep, new),
        "replace": lambda t: t.replace(sep, new, 1),
    }


def str_ops(sep, new, folded):
    """The four operations on decoded text, results encoded back."""
    s = sep.decode("cp932")
    w = new.decode("cp932")
    if folded:
        rx = re.compile(re.escape(s), re.IGNORECASE | re.ASCII)
        repl = w.replace("\\", "\\\\")
        return {
            "count": lambda t: len(rx.findall(t.decode("cp932"))) + 1,
            "nth": lambda t, n: (rx.split(t.decode("cp932")) + [""] * n)[n - 1]
            .encode("cp932"),
            "replaceall": lambda t: rx.sub(repl, t.decode("cp932"))
            .encode("cp932"),
            "replace": lambda t: rx.sub(repl, t.decode("cp932"), count=1)
            .encode("cp932"),
        }
    return {
        "count": lambda t: t.decode("cp932").count(s) + 1,
        "nth": lambda t, n: (t.decode("cp932").split(s) + [""] * n)[n - 1]
        .encode("cp932"),
        "replaceall": lambda t: t.decode("cp932").replace(s, w).encode("cp932"),
        "replace": lambda t: t.decode("cp932").replace(s, w, 1)
        .encode("cp932"),
    }


def timed(fn, min_time):
    """Seconds per call: calls are repeated until min_time has passed."""
    calls = 0
    start = time.perf_counter()
    while True:
        result = fn()
        calls += 1
        elapsed = time.perf_counter() - start
        if elapsed >= min_time:
            return elapsed / calls, result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cases", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--max-bytes", type=int, default=20 << 20)
    parser.add_argument("--min-time", type=float, default=0.05)
    args = parser.parse_args()

    with open(args.cases) as f:
        header = f.readline().rstrip("\n").split("\t")
        cases = [dict(zip(header, line.rstrip("\n").split("\t")))
                 for line in f if line.strip()]

    records = []
    texts = {}
    for c in cases:
        if int(c["bytes"]) > args.max_bytes:
            continue
        path = c["path"]
        if path not in texts:
            texts.clear()
            with open(path, "rb") as f:
                texts[path] = f.read()
        text = texts[path]
        sep = bytes.fromhex(c["sep_hex"])
        new = bytes.fromhex(c["new_hex"])
        folded = c["mode"] == "0" and folds(sep)
        correct = str_ops(sep, new, folded)
        for route, ops in (("py-bytes", bytes_ops(sep, new, folded)),
                           ("py-str", correct)):
            # The last field as the route counts it: the whole text is
            # searched by every route.
            number = ops["count"](text)
            calls = {
                "count": lambda o=ops: o["count"](text),
                "nth": lambda o=ops, n=number: o["nth"](text, n),
                "replaceall": lambda o=ops: o["replaceall"](text),
                "replace": lambda o=ops: o["replace"](text),
            }
            for op, call in calls.items():
                seconds, result = timed(call, args.min_time)
                answer = str(result) if op == "count" else digest(result)
                records.append({
                    "name": "/".join([op, c["input"], c["size"],
                                      c["separator"], route]),
                    "mb_per_s": len(text) / seconds / 1e6,
                    "answer": answer,
                    "correct": route == "py-str",
                })

    with open(args.out, "w") as f:
        json.dump({"python": records}, f, indent=1)


if __name__ == "__main__":
    main()
