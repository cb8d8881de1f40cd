#!/usr/bin/env python3
"""vokhost as a line tool against the usual Unix routes, on one large CSV.

Builds a CP932 CSV of about 137 MB and 1.55 M CR LF lines (kanji such as
表, ソ and 能, whose second byte is a backslash, and backslash paths) under
build/bench/line_tool, and times each route on it, the routes interleaved
run by run:

  field 4    vokhost --lines --raw call vok_NthField @f , 4
             vokhost --raw cut -j 1 -d , -f 4 f
             a blind C loop that cuts field 4 with memchr (built here)
             iconv -f CP932 -t UTF-8 f | cut -d, -f4 | iconv -f UTF-8 -t CP932
             nkf | cut -d, -f4 | nkf, and Python 3 decoding cp932
  fields 2-4 vokhost --raw cut -d , -f 2-4 f (on one thread and with -j
             on every core), the blind loop, and iconv | cut -d, -f 2-4 |
             iconv (and GNU parallel --pipepart over vokhost cut when
             parallel is installed)
  replace    every comma to a semicolon: vokhost ReplaceAll over the whole
             file and per line, against Python
  copy       cat f, the cost of the bytes themselves

Every output is checked against the truth (the file decoded as cp932 and
cut in Python, CR LF kept; cut ends its lines in LF alone, so its routes are
checked against the truth in LF). The cut mode is further checked against
that Python reference for -f 2, -f 1,3, -f 2-4, -f 3- and -s -f 2 on the
large CSV and on a small one with traps (lines without a comma, blank lines,
a lone CR, kanji before every comma, a last line without a line end).

When any route fails or gives other bytes, the run says which, reports no
time at all and exits 1. Otherwise it writes a markdown table: the best wall
time of several runs, MB/s, the ratio to the blind loop and the peak
resident set (GNU time -v) of each route, and the targets: cut -f 4 at most
1.2x the blind loop's time, at least 5x faster than iconv | cut | iconv and
under 16 MB at its peak; cut -f 2-4 at least 3x faster than iconv | cut |
iconv, and --lines NthField at most 1.5x the blind loop's time.

vokhost is the one that `sh scripts/demo.sh` builds (build/native), else
the bench preset's, else --vokhost PATH.
"""

import argparse
import hashlib
import os
import random
import re
import shlex
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINES = 1_550_000
WORDS = ["表計算", "ソフト", "能力", "東京", "大阪", "データ", "予定表", "申告",
         "ソース", "機能", "十", "貼表", "Tokyo", "Osaka", "abc", "ﾊﾝｶｸ"]
VOKHOST_PLACES = ["build/native/bin/vokhost", "build/bench/bin/vokhost"]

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

# The plain loop: each line found with memchr, fields FIRST to LAST cut at
# every comma byte with memchr (blind to Shift_JIS, which a comma never
# meets as a second byte), the line's own end kept, a line without a comma
# written whole as cut does. Input and output in 1 MiB blocks.
BLIND_CUT_C = r"""
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <fcntl.h>
#include <unistd.h>

static char out[1 << 20];
static size_t used;

static void emit(const char *p, size_t n) {
  if (used + n > sizeof out) {
    if (fwrite(out, 1, used, stdout) != used) exit(3);
    used = 0;
    if (n > sizeof out) {
      if (fwrite(p, 1, n, stdout) != n) exit(3);
      return;
    }
  }
  memcpy(out + used, p, n);
  used += n;
}

static void cut(const char *line, size_t n, size_t end, long first,
                long last) {
  const char *stop = line + n;
  const char *start = line;
  const char *comma = memchr(line, ',', n);
  if (comma == NULL) {
    emit(line, end);
    return;
  }
  for (long field = 1; field < first && start != NULL; ++field) {
    const char *next = memchr(start, ',', (size_t)(stop - start));
    start = next ? next + 1 : NULL;
  }
  if (start != NULL) {
    const char *finish = start;
    for (long field = first; field <= last; ++field) {
      const char *next = memchr(finish, ',', (size_t)(stop - finish));
      if (next == NULL) { finish = stop; break; }
      finish = field == last ? next : next + 1;
    }
    emit(start, (size_t)(finish - start));
  }
  emit(line + n, end - n);
}

int main(int argc, char **argv) {
  if (argc != 4) return 2;
  const long first = atol(argv[2]), last = atol(argv[3]);
  const int fd = open(argv[1], O_RDONLY);
  if (fd < 0) return 2;
  size_t cap = 1 << 20, have = 0;
  char *buf = malloc(cap);
  for (;;) {
    if (have == cap) buf = realloc(buf, cap *= 2);
    const ssize_t got = read(fd, buf + have, cap - have);
    if (got < 0) return 3;
    size_t at = 0;
    const size_t total = have + (size_t)got;
    for (;;) {
      const char *lf = memchr(buf + at, '\n', total - at);
      if (lf == NULL) break;
      const size_t end = (size_t)(lf - buf) + 1 - at;
      size_t n = end - 1;
      if (n > 0 && buf[at + n - 1] == '\r') --n;
      cut(buf + at, n, end, first, last);
      at += end;
    }
    if (got == 0) {
      if (at < total) cut(buf + at, total - at, total - at, first, last);
      break;
    }
    memmove(buf, buf + at, total - at);
    have = total - at;
  }
  if (fwrite(out, 1, used, stdout) != used || fflush(stdout) != 0) return 3;
  return 0;
}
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
    write_atomically(path, ("\r\n".join(rows) + "\r\n").encode("cp932"))


def make_traps(path):
    """A small CSV with what trips a byte-wise cut or a careless reader."""
    rnd = random.Random(7)
    lines = []
    for i in range(20000):
        kind = i % 10
        if kind == 0:
            lines.append("no comma here 表ソ能\\")
        elif kind == 1:
            lines.append("")
        elif kind == 2:
            lines.append(",,,")
        elif kind == 3:
            lines.append("a\rb,lone CR,表")
        else:
            lines.append(",".join(
                rnd.choice(WORDS) + rnd.choice(["表", "ソ", "能", "\\", ""])
                for _ in range(rnd.randint(1, 7))))
    text = "".join(line + ("\n" if i % 7 == 0 else "\r\n")
                   for i, line in enumerate(lines)) + "3,表,last"
    write_atomically(path, text.encode("cp932"))


def write_atomically(path, data):
    with open(path + ".tmp", "wb") as out:
        out.write(data)
    os.replace(path + ".tmp", path)


def parse_list(text):
    """A cut field list as (first, last) pairs; last None for "3-"."""
    ranges = []
    for item in text.split(","):
        if "-" in item:
            a, b = item.split("-")
            ranges.append((int(a) if a else 1, int(b) if b else None))
        else:
            ranges.append((int(item), int(item)))
    return ranges


def python_cut(data, fields, only_delimited=False, lf=False):
    """cut -d , -f FIELDS over cp932 text in Python: every line's own end
    kept (LF alone when lf), a line without a comma whole (or left out with
    only_delimited), the fields in the order of the line joined by ','."""
    ranges = parse_list(fields)
    pieces = data.decode("cp932").split("\n")
    out = []
    for i, piece in enumerate(pieces):
        last = i == len(pieces) - 1
        if last and piece == "":
            break
        end = "" if last else "\n"
        if not last and piece.endswith("\r"):
            piece, end = piece[:-1], "\r\n"
        if lf and end:
            end = "\n"
        if "," not in piece:
            if not only_delimited:
                out.append(piece + end)
            continue
        cells = piece.split(",")
        kept = [c for n, c in enumerate(cells, 1)
                if any(a <= n and (b is None or n <= b) for a, b in ranges)]
        out.append(",".join(kept) + end)
    return "".join(out).encode("cp932")


def sha(data):
    return hashlib.sha256(data).hexdigest()


def sha256_file(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def run(command, out_path, env, work):
    """One run: wall seconds, the peak RSS (KB) of the route's largest
    process as GNU time -v reports it (from a small parent, so no Python
    memory is inherited; without GNU time, the same figure from wait4),
    and the exit status."""
    with open(out_path, "wb") as out:
        if not os.access("/usr/bin/time", os.X_OK):
            start = time.perf_counter()
            child = subprocess.Popen(["sh", "-c", command], stdout=out,
                                     stderr=subprocess.DEVNULL, env=env)
            _, status, usage = os.wait4(child.pid, 0)
            wall = time.perf_counter() - start
            child.returncode = os.waitstatus_to_exitcode(status)
            return wall, usage.ru_maxrss, child.returncode
        rss_path = os.path.join(work, "time-v.txt")
        start = time.perf_counter()
        code = subprocess.call(
            ["/usr/bin/time", "-v", "-o", rss_path, "sh", "-c", command],
            stdout=out, stderr=subprocess.DEVNULL, env=env)
        wall = time.perf_counter() - start
    with open(rss_path) as f:
        found = re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                          f.read())
    return wall, int(found.group(1)) if found else 0, code


def find_vokhost(given):
    places = [given] if given else [os.path.join(ROOT, p)
                                    for p in VOKHOST_PLACES]
    for place in places:
        if os.access(place, os.X_OK):
            return os.path.abspath(place)
    if given:
        sys.exit(f"line_tool_compare: no vokhost at {given}")
    sys.exit("line_tool_compare: no vokhost built; run sh scripts/demo.sh "
             "(it builds build/native/bin/vokhost) or give --vokhost PATH")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--vokhost", help="default: " +
                        " or ".join(VOKHOST_PLACES))
    parser.add_argument("--work", default=os.path.join(
        ROOT, "build/bench/line_tool"))
    parser.add_argument("--out", default=os.path.join(
        ROOT, "build/bench/results/line_tool.md"))
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()

    vokhost = find_vokhost(args.vokhost)
    missing = [tool for tool in ["iconv", "cut", "cc", "cat"]
               if shutil.which(tool) is None]
    if missing:
        sys.exit("line_tool_compare: missing " + ", ".join(missing) +
                 "; sh scripts/deps.sh build bench installs them")

    os.makedirs(args.work, exist_ok=True)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    csv = os.path.join(args.work, "export.csv")
    if not os.path.exists(csv):
        print("== line tool: building the CSV", file=sys.stderr)
        make_csv(csv)
    traps = os.path.join(args.work, "traps.csv")
    if not os.path.exists(traps):
        make_traps(traps)
    blind = os.path.join(args.work, "blind_cut")
    with open(blind + ".c", "w") as source:
        source.write(BLIND_CUT_C)
    if subprocess.call(["cc", "-O2", "-o", blind, blind + ".c"]) != 0:
        sys.exit("line_tool_compare: the blind loop did not compile")

    size = os.path.getsize(csv)
    data = open(csv, "rb").read()
    truth = {
        "field 4": sha(python_cut(data, "4")),
        "field 4, LF": sha(python_cut(data, "4", lf=True)),
        "fields 2-4": sha(python_cut(data, "2-4")),
        "fields 2-4, LF": sha(python_cut(data, "2-4", lf=True)),
        "replace": sha(data.decode("cp932").replace(",", ";")
                       .encode("cp932")),
        "copy": sha(data),
    }

    f = shlex.quote(csv)
    vok = shlex.quote(vokhost)
    py = shlex.quote(sys.executable)
    bl = shlex.quote(blind)
    routes = [
        ("vokhost --lines --raw NthField 4", "field 4",
         f"{vok} --lines --raw call vok_NthField @{f} , 4"),
        # One thread, as the blind loop runs; -j below uses every core.
        ("vokhost cut -f 4", "field 4", f"{vok} --raw cut -j 1 -d , -f 4 {f}"),
        ("blind C memchr loop, field 4", "field 4", f"{bl} {f} 4 4"),
        ("iconv \\| cut -f4 \\| iconv", "field 4, LF",
         f"iconv -f CP932 -t UTF-8 {f} | cut -d, -f4 | "
         "iconv -f UTF-8 -t CP932"),
        ("Python 3, cp932 str", "field 4",
         f"{py} -c {shlex.quote(PYTHON_FIELD)} {f}"),
        ("vokhost cut -f 2-4", "fields 2-4",
         f"{vok} --raw cut -j 1 -d , -f 2-4 {f}"),
        (f"vokhost cut -j {os.cpu_count()} -f 2-4", "fields 2-4",
         f"{vok} --raw cut -j {os.cpu_count()} -d , -f 2-4 {f}"),
        ("blind C memchr loop, fields 2-4", "fields 2-4", f"{bl} {f} 2 4"),
        ("iconv \\| cut -f 2-4 \\| iconv", "fields 2-4, LF",
         f"iconv -f CP932 -t UTF-8 {f} | cut -d, -f 2-4 | "
         "iconv -f UTF-8 -t CP932"),
        ("vokhost ReplaceAll, whole file", "replace",
         f"{vok} -q --raw call vok_ReplaceAll @{f} , ';'"),
        ("vokhost --lines --raw ReplaceAll", "replace",
         f"{vok} --lines --raw call vok_ReplaceAll @{f} , ';'"),
        ("Python 3 str.replace, whole file", "replace",
         f"{py} -c {shlex.quote(PYTHON_REPLACE)} {f}"),
        ("cat", "copy", f"cat {f}"),
    ]
    notes = []
    # Peers that the quick start does not install are left out, with a note.
    if shutil.which("nkf"):
        routes.insert(4, (
            "nkf \\| cut -f4 \\| nkf", "field 4, LF",
            f"nkf --ic=CP932 --oc=UTF-8 {f} | cut -d, -f4 | "
            "nkf --ic=UTF-8 --oc=CP932"))
    else:
        notes.append("nkf is not installed (sh scripts/deps.sh bench): its "
                     "route was not run.")
    if shutil.which("parallel"):
        routes.append((
            f"GNU parallel --pipepart ({os.cpu_count()} cores) "
            "over vokhost cut -f 2-4", "fields 2-4",
            f"parallel -q --pipepart -a {f} -k --block -1 {vok} --raw cut "
            "-d , -f 2-4"))
    else:
        notes.append("GNU parallel is not installed (sh scripts/deps.sh "
                     "test): its route was not run.")
    # glibc's rep movsb is slow at some offsets on this machine; every route
    # runs with the same setting.
    env = dict(os.environ,
               GLIBC_TUNABLES="glibc.cpu.x86_rep_movsb_threshold=0xffffffffffff")

    # The cut mode against the Python reference on both files.
    failures = []
    checks = ["2", "1,3", "2-4", "3-", "-s 2"]
    out_path = os.path.join(args.work, "out.bin")
    for path in [csv, traps]:
        reference_data = data if path == csv else open(path, "rb").read()
        for job in checks:
            only = job.startswith("-s ")
            fields = job[3:] if only else job
            command = (f"{vok} --raw cut {'-s ' if only else ''}-d , "
                       f"-f {fields} {shlex.quote(path)}")
            _, _, code = run(command, out_path, env, args.work)
            if code != 0 or sha256_file(out_path) != sha(
                    python_cut(reference_data, fields, only)):
                failures.append(f"vokhost cut {'-s ' if only else ''}-f "
                                f"{fields} on {os.path.basename(path)}: "
                                f"not the Python reference's bytes "
                                f"(exit {code})")
    del data

    best = {name: None for name, _, _ in routes}
    peak = {name: 0 for name, _, _ in routes}
    for _ in range(args.runs):
        for name, task, command in routes:
            wall, rss, code = run(command, out_path, env, args.work)
            if code != 0 or sha256_file(out_path) != truth[task]:
                failures.append(f"{name}: "
                                + (f"exit {code}" if code != 0 else
                                   "not the truth's bytes"))
                continue
            best[name] = wall if best[name] is None else min(best[name], wall)
            peak[name] = max(peak[name], rss)

    if failures:
        report = ("# vokhost as a line tool: FAILED\n\nNo timing is reported:"
                  " a route failed or gave other bytes than the truth.\n\n"
                  + "\n".join(f"- {failure}"
                              for failure in sorted(set(failures))) + "\n")
        with open(args.out, "w", encoding="utf-8") as out:
            out.write(report)
        print(report)
        return 1

    base = best["blind C memchr loop, field 4"]
    base24 = best["blind C memchr loop, fields 2-4"]
    lines = [
        f"# vokhost as a line tool: {size / 1e6:.1f} MB, {LINES:,} CR LF "
        "lines of CP932",
        "",
        f"Best wall time of {args.runs} interleaved runs; peak RSS (GNU time"
        " -v) of the route's largest process; ratio = route time / the blind"
        " C loop's time for the same fields (field 4 for the other tasks).",
        "Every route gave the truth's bytes; the cut mode gave the Python "
        "cp932 reference's bytes for " + ", ".join(
            "-f " + c if not c.startswith("-s") else "-s -f 2"
            for c in checks) + " on this CSV and on one with traps.",
        "",
        "| route | task | time (s) | MB/s | ratio to blind loop | peak RSS "
        "(MB) |",
        "| --- | --- | ---: | ---: | ---: | ---: |",
    ]
    for name, task, _ in routes:
        t = best[name]
        ref = base24 if task.startswith("fields 2-4") else base
        lines.append(f"| {name} | {task} | {t:.3f} | {size / 1e6 / t:.0f} "
                     f"| {t / ref:.2f} | {peak[name] / 1024:.1f} |")

    def target(text, value, limit, above, unit="x"):
        met = value >= limit if above else value <= limit
        return (f"- {text}: {value:.2f}{unit} (target "
                f"{'at least' if above else 'at most'} {limit}{unit}): "
                f"{'met' if met else 'NOT met'}")

    cut24 = best["vokhost cut -f 2-4"]
    lines += [
        "",
        "Targets, in this run:",
        target("iconv | cut -f 2-4 | iconv time / vokhost cut -f 2-4 time",
               best["iconv \\| cut -f 2-4 \\| iconv"] / cut24, 3, True),
        target("vokhost --lines NthField 4 time / blind loop time",
               best["vokhost --lines --raw NthField 4"] / base, 1.5, False),
        target("vokhost cut -f 4 time / blind loop time",
               best["vokhost cut -f 4"] / base, 1.2, False),
        target("iconv | cut -f4 | iconv time / vokhost cut -f 4 time",
               best["iconv \\| cut -f4 \\| iconv"] / best["vokhost cut -f 4"],
               5, True),
        target("vokhost cut -f 4 peak RSS",
               peak["vokhost cut -f 4"] / 1024, 16, False, " MB"),
    ] + [""] + notes
    report = "\n".join(lines) + "\n"
    with open(args.out, "w", encoding="utf-8") as out:
        out.write(report)
    print(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
