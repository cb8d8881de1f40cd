#!/usr/bin/env python3
"""vokhost as a line tool against the usual Unix routes, on one large CSV.

Builds a CP932 CSV of about 130 MB and 1.5 M CR LF lines (kanji such as
表, ソ and 能, whose second byte is a backslash, and backslash paths) under
build/bench/line_tool, cuts out its fourth column with each route, checks
every output against the truth (decoded as cp932, split on ',', field 4,
encoded again, CR LF kept), and writes a markdown table with the best wall
time of several runs, MB/s, the ratio to vokhost and the peak resident set
of the largest process.

Routes:
  vokhost --lines --raw call vok_NthField @f , 4
  iconv -f CP932 -t UTF-8 f | cut -d, -f4 | iconv -f UTF-8 -t CP932
  nkf (CP932 to UTF-8) | cut -d, -f4 | nkf (UTF-8 to CP932)
  Python 3 decoding cp932
and, for a task of its own, every comma replaced by a semicolon: vokhost
call vok_ReplaceAll over the whole file (one call) and per line, against
Python.

cut ends each line in LF alone, so its output is compared with the truth
in LF; the table says so.
"""

import argparse
import hashlib
import os
import random
import shlex
import subprocess
import sys
import time

LINES = 1_550_000
WORDS = ["表計算", "ソフト", "能力", "東京", "大阪", "データ", "予定表", "申告",
         "ソース", "機能", "十", "貼表", "Tokyo", "Osaka", "abc", "ﾊﾝｶｸ"]

PYTHON_FIELD = r"""
import sys
data = open(sys.argv[1], 'rb').read().decode('cp932')
out = [line.split(',')[3] if line.count(',') >= 3 else ''
       for line in data.split('\r\n')[:-1]]
sys.stdout.buffer.write(('\r\n'.join(out) + '\r\n').encode('cp932'))
"""

PYTHON_REPLACE = r"""
import sys
data = open(sys.argv[1], 'rb').read().decode('cp932')
sys.stdout.buffer.write(data.replace(',', ';').encode('cp932'))
"""


def make_csv(path):
    """The input: fixed seed, so every run and machine sees the same bytes."""
    rnd = random.Random(13)
    rows = []
    for i in range(LINES):
        w = rnd.choice
        rows.append(",".join([
            str(i),
            w(WORDS) + w(WORDS),
            "C:\\データ\\" + w(WORDS) + "\\表" + str(i % 97) + ".csv",
            w(WORDS) + "ソ" + str(rnd.randint(0, 99999)),
            "能" * rnd.randint(0, 3) + "\\" + w(WORDS),
            w(WORDS) * rnd.randint(1, 4),
            "" if i % 50 == 0 else w(WORDS) + "\\" + w(WORDS),
        ]))
    data = ("\r\n".join(rows) + "\r\n").encode("cp932")
    with open(path + ".tmp", "wb") as out:
        out.write(data)
    os.replace(path + ".tmp", path)


def truths(path):
    text = open(path, "rb").read().decode("cp932")
    lines = text.split("\r\n")[:-1]
    field = "".join(line.split(",")[3] + "\r\n" for line in lines)
    field = field.encode("cp932")
    return {
        "field": hashlib.sha256(field).hexdigest(),
        "field-lf": hashlib.sha256(field.replace(b"\r\n", b"\n")).hexdigest(),
        "replace": hashlib.sha256(
            text.replace(",", ";").encode("cp932")).hexdigest(),
    }


def run(command, out_path, env, work):
    """One run: wall seconds, the peak RSS (KB) of the largest process of
    the route as GNU time reports it (from a small parent, so no Python
    memory is inherited), and the exit status."""
    rss_path = os.path.join(work, "rss.txt")
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        code = subprocess.call(
            ["/usr/bin/time", "-o", rss_path, "-f", "%M", "sh", "-c", command],
            stdout=out, stderr=subprocess.DEVNULL, env=env)
        wall = time.perf_counter() - start
    with open(rss_path) as f:
        rss = int(f.read().split()[-1])
    return wall, rss, code


def sha256_file(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--vokhost", default="build/bench/bin/vokhost")
    parser.add_argument("--work", default="build/bench/line_tool")
    parser.add_argument("--out", default="build/bench/results/line_tool.md")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    os.makedirs(args.work, exist_ok=True)
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    csv = os.path.join(args.work, "export.csv")
    if not os.path.exists(csv):
        print("== line tool: building the CSV", file=sys.stderr)
        make_csv(csv)
    size = os.path.getsize(csv)
    truth = truths(csv)

    f = shlex.quote(csv)
    vok = shlex.quote(args.vokhost)
    py = shlex.quote(sys.executable)
    routes = [
        ("vokhost --lines --raw NthField", "field",
         f"{vok} --lines --raw call vok_NthField @{f} , 4"),
        ("iconv \\| cut \\| iconv", "field-lf",
         f"iconv -f CP932 -t UTF-8 {f} | cut -d, -f4 | "
         "iconv -f UTF-8 -t CP932"),
        ("nkf \\| cut \\| nkf", "field-lf",
         f"nkf --ic=CP932 --oc=UTF-8 {f} | cut -d, -f4 | "
         "nkf --ic=UTF-8 --oc=CP932"),
        ("Python 3, cp932 str", "field",
         f"{py} -c {shlex.quote(PYTHON_FIELD)} {f}"),
        ("vokhost ReplaceAll, whole file", "replace",
         f"{vok} --raw call vok_ReplaceAll @{f} , ';'"),
        ("vokhost --lines --raw ReplaceAll", "replace",
         f"{vok} --lines --raw call vok_ReplaceAll @{f} , ';'"),
        ("Python 3 str.replace, whole file", "replace",
         f"{py} -c {shlex.quote(PYTHON_REPLACE)} {f}"),
    ]
    # glibc's rep movsb is slow at some offsets on this machine; every route
    # runs with the same setting.
    env = dict(os.environ,
               GLIBC_TUNABLES="glibc.cpu.x86_rep_movsb_threshold=0xffffffffffff")

    results = []
    for name, task, command in routes:
        best, peak, ok, code = None, 0, True, 0
        out_path = os.path.join(args.work, "out.bin")
        for _ in range(args.runs):
            wall, rss, code = run(command, out_path, env, args.work)
            best = wall if best is None else min(best, wall)
            peak = max(peak, rss)
            ok = ok and code == 0 and sha256_file(out_path) == truth[task]
        results.append((name, task, best, peak, ok, code))
        print(f"  {name}: {best:.3f} s, {peak / 1024:.0f} MB, "
              f"{'same bytes' if ok else 'DIFFERS'}", file=sys.stderr)

    base = results[0][2]
    notes = {
        "field": "field 4, CR LF kept",
        "field-lf": "field 4, LF line ends",
        "replace": "`,` to `;`, whole file",
    }
    lines = [
        f"# vokhost as a line tool: {size / 1e6:.1f} MB, {LINES:,} CR LF "
        "lines of CP932",
        "",
        f"Best wall time of {args.runs} runs; peak RSS of the largest "
        "process; ratio = route time / vokhost --lines time.",
        "",
        "| route | task | time (s) | MB/s | ratio to vokhost | peak RSS (MB) "
        "| output |",
        "| --- | --- | ---: | ---: | ---: | ---: | --- |",
    ]
    for name, task, best, peak, ok, code in results:
        verdict = "truth's bytes" if ok else f"DIFFERS (exit {code})"
        lines.append(
            f"| {name} | {notes[task]} | {best:.3f} | {size / 1e6 / best:.0f} "
            f"| {best / base:.2f} | {peak / 1024:.1f} | {verdict} |")
    cut = results[1][2]
    lines += ["", f"vokhost --lines is {cut / base:.2f}x faster than "
              "iconv | cut | iconv in this run."]
    report = "\n".join(lines) + "\n"
    with open(args.out, "w", encoding="utf-8") as out:
        out.write(report)
    print(report)
    # A wrong answer from vokhost fails the run; peers are only reported.
    return 0 if all(ok for name, _, _, _, ok, _ in results
                    if name.startswith("vokhost")) else 1


if __name__ == "__main__":
    sys.exit(main())
