#!/usr/bin/env python3
"""vokhost's display mode against the conversion users run today, on a
CP932 CSV of about 1 GB.

The CSV is line_tool_compare's (kanji with a backslash as second byte,
backslash paths) with LF line ends, repeated to the size asked, written
under --work (default: a folder under /tmp, removed at the end). The routes
run interleaved, run by run, in a UTF-8 locale:

  display     vokhost cut -d , -f 1- f           (the library converts)
  raw | iconv vokhost --raw cut -d , -f 1- f | iconv -f CP932 -t UTF-8
  conv        vokhost conv --to-utf8 f           (the conversion alone)
  iconv       iconv -f CP932 -t UTF-8 f
  cat         cat f, the cost of the bytes themselves

Every route's output is checked against iconv's conversion of the whole
file; a route that exits with a failure or gives other bytes is reported
as failed, with no time. The table gives the best wall time, MB/s and each
route's ratio to raw | iconv; the target is display at least 1.2x faster.

    python3 bench/display_compare.py [--size-mb 1000] [--runs 3]
"""

import argparse
import os
import shlex
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import line_tool_compare as tools  # noqa: E402


def build_csv(path, size):
    base = path + ".base"
    tools.make_csv(base)
    with open(base, "rb") as f:
        block = f.read().replace(b"\r\n", b"\n")
    os.remove(base)
    with open(path, "wb") as out:
        written = 0
        while written < size:
            out.write(block)
            written += len(block)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--vokhost", help="default: " +
                        " or ".join(tools.VOKHOST_PLACES))
    parser.add_argument("--size-mb", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--work", help="default: a new folder under /tmp")
    args = parser.parse_args()

    vokhost = tools.find_vokhost(args.vokhost)
    if shutil.which("iconv") is None:
        sys.exit("display_compare: no iconv (sh scripts/deps.sh build)")
    work = args.work or tempfile.mkdtemp(prefix="vokstr-display.",
                                         dir="/tmp")
    os.makedirs(work, exist_ok=True)
    try:
        return compare(vokhost, work, args)
    finally:
        if not args.work:
            shutil.rmtree(work)


def compare(vokhost, work, args):
    csv = os.path.join(work, "export.csv")
    if not os.path.exists(csv):
        print("== display: building the CSV", file=sys.stderr)
        build_csv(csv, args.size_mb * 1000 * 1000)
    size = os.path.getsize(csv)
    f = shlex.quote(csv)
    vok = shlex.quote(vokhost)
    out_path = os.path.join(work, "out.bin")
    env = dict(os.environ, LC_ALL="C.UTF-8",
               GLIBC_TUNABLES="glibc.cpu.x86_rep_movsb_threshold=0xffffffffffff")
    _, _, code = tools.run(f"iconv -f CP932 -t UTF-8 {f}", out_path, env,
                           work)
    if code != 0:
        sys.exit("display_compare: iconv does not convert the CSV")
    truth = {"utf-8": tools.sha256_file(out_path), "copy": None}
    routes = [
        ("vokhost cut -f 1- (display)", "utf-8",
         f"{vok} cut -d , -f 1- {f}"),
        ("vokhost --raw cut -f 1- \\| iconv", "utf-8",
         f"{vok} --raw cut -d , -f 1- {f} | iconv -f CP932 -t UTF-8"),
        ("vokhost conv --to-utf8", "utf-8", f"{vok} conv --to-utf8 {f}"),
        ("iconv -f CP932 -t UTF-8", "utf-8", f"iconv -f CP932 -t UTF-8 {f}"),
        ("cat", "copy", f"cat {f}"),
    ]
    truth["copy"] = tools.sha256_file(csv)
    best = {}
    failures = []
    for _ in range(args.runs):
        for name, task, command in routes:
            wall, _, code = tools.run(command, out_path, env, work)
            if code != 0 or tools.sha256_file(out_path) != truth[task]:
                failures.append(f"{name}: " + (f"exit {code}" if code else
                                               "not iconv's bytes"))
                continue
            best[name] = min(best.get(name, wall), wall)
    failed = {line.split(":")[0] for line in failures}
    reference = best.get(routes[1][0])
    print(f"CP932 CSV of {size / 1e6:.0f} MB, LF lines, best of {args.runs} "
          "(GLIBC_TUNABLES rep_movsb threshold off)\n")
    print("| route | best s | MB/s | vs raw \\| iconv |")
    print("|---|---|---|---|")
    for name, _, _ in routes:
        if name in failed or name not in best:
            print(f"| {name} | failed | | |")
            continue
        ratio = f"{reference / best[name]:.2f}x" if reference else ""
        print(f"| {name} | {best[name]:.2f} | {size / best[name] / 1e6:.0f} "
              f"| {ratio} |")
    for line in sorted(set(failures)):
        print("FAILED " + line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
