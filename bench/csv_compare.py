#!/usr/bin/env python3
"""vokhost cut --csv against Python's csv module, on a spreadsheet-style CSV.

Builds a CP932 CSV of CR LF records under build/bench/csv (a fixed seed):
quoted fields that hold commas, doubled quotes and CR LF line ends, kanji
whose second byte is a backslash or a vertical bar (表 ソ 能 ポ), and
plain fields. Then:

  1. The truth: the file decoded as cp932, read by csv.reader, field 6 of
     each record (an empty field where a record has fewer), encoded back,
     each ended by CR LF. `vokhost --raw cut --csv --unquote -d , -f 6`
     must give these bytes exactly. (The file is made by encoding text, so
     decoding and encoding it round-trips; on a file with bytes that cp932
     decodes to a character it encodes otherwise, such as the
     second code of an extension character that has two, vokhost keeps the
     bytes as written and the two agree as text only.)
  2. The route a user has without vokhost, iconv -f CP932 -t UTF-8 | a
     Python csv script | iconv -f UTF-8 -t CP932, must give them too, as
     text: the file holds ⅰ as Python's cp932 encodes it, EE EF (one of
     its two codes), which iconv writes back as FA 40.
  3. Both are timed, interleaved, best of --runs; the ratio is the figure.

When either differs, it says which, reports no time and exits 1.
"""

import argparse
import csv
import io
import os
import random
import shlex
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORDS = 400_000
WORDS = ["表計算", "ソフト", "能力", "ポイント", "東京", "大阪", "データ",
         "予定表", "十", "Tokyo", "abc", "ﾊﾝｶｸ", "①", "ⅰ"]

PYTHON_CSV = r"""
import csv, sys, io
rows = csv.reader(io.TextIOWrapper(sys.stdin.buffer, encoding='utf-8',
                                   newline=''))
out = io.TextIOWrapper(sys.stdout.buffer, encoding='utf-8', newline='')
out.write(''.join((row[5] if len(row) > 5 else '') + '\r\n' for row in rows))
out.flush()
"""


def make_csv(path):
    rnd = random.Random(34)
    w = rnd.choice
    text = io.StringIO()
    for i in range(RECORDS):
        quoted = [
            f'"{w(WORDS)},{w(WORDS)}"',
            f'"({i % 9}) ""{w(WORDS)}"" mark"',
            f'"{w(WORDS)}\r\n{w(WORDS)}"',
            f'"{w(WORDS)}|{w(WORDS)}"',
        ]
        fields = [str(i), w(WORDS) + w(WORDS), "C:\\データ\\" + w(WORDS),
                  w(WORDS) + "ソ" + str(rnd.randint(0, 999))]
        fields.append(w(quoted) if i % 3 else w(WORDS))
        fields.append(w(quoted) if i % 4 else w(WORDS) + "\\" + w(WORDS))
        fields.append(w(WORDS) * rnd.randint(0, 3))
        text.write(",".join(fields) + "\r\n")
    data = text.getvalue().encode("cp932")
    with open(path + ".tmp", "wb") as out:
        out.write(data)
    os.replace(path + ".tmp", path)


def truth(data):
    rows = csv.reader(io.StringIO(data.decode("cp932"), newline=""))
    return "".join((row[5] if len(row) > 5 else "") + "\r\n"
                   for row in rows).encode("cp932")


def timed(command, out_path):
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        code = subprocess.call(["sh", "-c", command], stdout=out)
        return time.perf_counter() - start, code


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--vokhost", default=os.path.join(
        ROOT, "build/native/bin/vokhost"))
    parser.add_argument("--work", default=os.path.join(ROOT, "build/bench/csv"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    os.makedirs(args.work, exist_ok=True)
    path = os.path.join(args.work, "sheet.csv")
    if not os.path.exists(path):
        make_csv(path)
    data = open(path, "rb").read()
    want = truth(data)
    script = os.path.join(args.work, "field6.py")
    with open(script, "w") as f:
        f.write(PYTHON_CSV)
    q = shlex.quote
    routes = {
        "vokhost cut --csv --unquote -f 6":
            f"{q(args.vokhost)} --raw cut --csv --unquote -d , -f 6 {q(path)}",
        "iconv | python csv | iconv":
            f"iconv -f CP932 -t UTF-8 {q(path)} | {q(sys.executable)} "
            f"{q(script)} | iconv -f UTF-8 -t CP932",
    }
    best = {}
    failed = False
    for run in range(args.runs):
        for name, command in routes.items():
            out_path = os.path.join(args.work, "out.bin")
            wall, code = timed(command, out_path)
            got = open(out_path, "rb").read()
            same = got == want or (name.startswith("iconv") and
                                   got.decode("cp932") == want.decode("cp932"))
            if code != 0 or not same:
                print(f"{name}: exit {code}, "
                      f"{'same bytes' if got == want else 'other text'}",
                      file=sys.stderr)
                failed = True
            best[name] = min(best.get(name, wall), wall)
        if failed:
            return 1
    print(f"{len(data) / 1e6:.1f} MB, {RECORDS} records; vokhost's field 6 "
          f"byte-equal to Python's csv module ({len(want)} bytes), the iconv "
          f"route's equal as text; best of {args.runs}:")
    base = best["vokhost cut --csv --unquote -f 6"]
    for name, wall in best.items():
        print(f"  {name:34} {wall:7.3f} s  {len(data) / 1e6 / wall:7.1f} MB/s"
              f"  {wall / base:5.1f}x")
    return 0


if __name__ == "__main__":
    sys.exit(main())
