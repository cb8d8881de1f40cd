"""vokhost grep and cut --csv --unquote held against Python's cp932 codec
and csv module: grep's lines and records are those whose decoded text
holds the decoded pattern, and the fields cut --unquote writes read back
with csv.reader as the same fields.

Usage: csv_reference.py [--sanitized] VOKHOST"""
import csv
import io
import os
import subprocess
import sys
import tempfile

SANITIZED = sys.argv[1] == "--sanitized"
VOKHOST = sys.argv[1 + SANITIZED:]

# A spreadsheet-style export: quoted fields holding commas, doubled quotes
# and CR LF, kanji whose second byte is 5C (表, ソ) or 7C (ポ), and ャ\
# (83 83 5C), whose last two bytes read alone as ソ.
SHEET = (
    "氏名,住所,メモ\r\n"
    "佐藤 花子,\"十日町, 新潟県\",\"一行目\r\n二行目（ソフト）\"\r\n"
    "表 太郎,東京,\"say \"\"hi\"\"\"\r\n"
    "ポール,大阪|北,ャ\\\r\n"
    "abc,\"ABC\",\"x\r\nabc\"\r\n"
    "\"\",,\r\n"
    "最後,\"a\"\"b\",c\r\n"
).encode("cp932")


def run(args, data=None):
    with tempfile.NamedTemporaryFile(delete=False, suffix=".csv") as f:
        f.write(SHEET if data is None else data)
    try:
        done = subprocess.run(VOKHOST + args + [f.name], capture_output=True)
    finally:
        os.unlink(f.name)
    return done.returncode, done.stdout, done.stderr


def ascii_lower(text):
    return "".join(c.lower() if c.isascii() else c for c in text)


def lines_of(data):
    """The physical lines as vokhost reads them (ending at LF), decoded."""
    return io.StringIO(data.decode("cp932"), newline="\n").readlines()


def records_of(data):
    """(raw text, fields) of each record as csv.reader reads it."""
    raw = io.StringIO(data.decode("cp932"), newline="").readlines()
    reader = csv.reader(io.StringIO(data.decode("cp932"), newline=""))
    out, used = [], 0
    for row in reader:
        out.append(("".join(raw[used:reader.line_num]), row))
        used = reader.line_num
    return out


def expected_grep(pattern, fold=False, invert=False, field=0, as_csv=False,
                  header=False):
    units = (records_of(SHEET) if as_csv
             else [(line, line.rstrip("\r\n").split(",")) for line in lines_of(SHEET)])
    head, units = (units[:1], units[1:]) if header else ([], units)
    key = ascii_lower if fold else (lambda t: t)
    chosen = []
    for raw, fields in units:
        text = raw.rstrip("\r\n") if not field else (
            fields[field - 1] if field <= len(fields) else None)
        holds = text is not None and key(pattern) in key(text)
        if holds != invert:
            chosen.append(raw)
    return "".join(r for r, _ in head) + "".join(chosen), len(chosen)


def check_grep():
    cases = [
        ("ソ", {}),                     # not in ャ\, in （ソフト）
        ("表", {}),
        ("abc", {}),
        ("abc", {"fold": True}),
        ("abc", {"fold": True, "invert": True}),
        ("x", {"as_csv": True}),       # the record of "x CR LF abc", whole
        ("ソ", {"as_csv": True}),
        ("abc", {"as_csv": True, "field": 3, "fold": True}),
        ("hi", {"as_csv": True, "field": 3, "header": True}),
        ("\"", {"as_csv": True, "field": 2, "invert": True}),
        ("新潟", {"field": 3}),         # lines: the comma in quotes cuts
    ]
    failures = 0
    for pattern, how in cases:
        args = ["--raw", "grep", "-d", ","]
        args += ["-i"] * how.get("fold", False) + ["-v"] * how.get("invert", False)
        args += ["--csv"] * how.get("as_csv", False) + ["--header"] * how.get("header", False)
        if how.get("field"):
            args += ["-f", str(how["field"])]
        args += ["x:" + pattern.encode("cp932").hex()]
        want, count = expected_grep(pattern, **how)
        code, out, err = run(args)
        got = out.decode("cp932")
        if got != want or code != (0 if count else 1):
            failures += 1
            print(f"grep {args}: exit {code} {err!r}\n got  {got!r}\n want {want!r}")
        code, out, _ = run(args[:2] + ["-c"] + args[2:])
        if out != b"%d\n" % count:
            failures += 1
            print(f"grep -c {args}: {out!r}, want {count}")
    # A field named in the header, as typed in the terminal's encoding.
    code, out, _ = run(["--raw", "grep", "-d", ",", "--csv", "--header", "-f",
                        "メモ", "x:" + "hi".encode().hex()],)
    if out.decode("cp932") != expected_grep("hi", as_csv=True, field=3, header=True)[0]:
        failures += 1
        print(f"grep -f メモ: {out!r}")
    code, _, err = run(["grep", "--csv", "--header", "-f", "無い", "a"])
    if code != 2 or "無い".encode() not in err:
        failures += 1
        print(f"a name not in the header: exit {code} {err!r}")
    return failures


def check_requote():
    rows = [row for _, row in records_of(SHEET)]
    failures = 0
    for fields, delimiter in (("1,3", ","), ("2-3", ","), ("1-3", "x:09"),
                              ("3,2", ";")):
        code, out, err = run(["--raw", "cut", "--csv", "--unquote", "-d", ",",
                              "-f", fields, "--output-delimiter", delimiter])
        sep = {"x:09": "\t"}.get(delimiter, delimiter)
        got = list(csv.reader(io.StringIO(out.decode("cp932"), newline=""),
                              delimiter=sep))
        numbers = sorted({int(n) for part in fields.split(",")
                          for n in range(int(part.split("-")[0]),
                                         int(part.split("-")[-1]) + 1)})
        want = [[row[n - 1] for n in numbers if n <= len(row)] for row in rows]
        if code != 0 or got != want:
            failures += 1
            print(f"cut -f {fields} --output-delimiter {delimiter}: exit {code} {err!r}\n"
                  f" got  {got!r}\n want {want!r}")
    # Fields named in the header, typed in the terminal's encoding; the
    # header is cut as every record.
    code, out, err = run(["--raw", "cut", "--csv", "--unquote", "--header",
                          "-d", ",", "-f", "メモ,氏名"])
    got = list(csv.reader(io.StringIO(out.decode("cp932"), newline="")))
    if code != 0 or got != [[row[0], row[2]] for row in rows]:
        failures += 1
        print(f"cut --header -f メモ,氏名: exit {code} {err!r}\n got {got!r}")
    return failures


def check_record_bound():
    """After a quote that never closes, 48 MiB of lines and a limit of 1 MiB,
    on one thread and on the processor count: the record is refused at the
    limit with a message naming the file, line and offset, the next lines
    are cut, and memory stays bounded (held, the lines would pass it)."""
    with tempfile.NamedTemporaryFile(delete=False, suffix=".csv") as f:
        f.write(b"a,b\r\nc,\"d\r\n" + b"x,y\n" * (12 << 20) + b"e,f\r\n")
    failures = 0
    try:
        for jobs in (["-j", "1"], []):
            failures += bound_kept(f.name, jobs)
    finally:
        os.unlink(f.name)
    return failures


def bound_kept(name, jobs):
    """One run, its peak memory as the system counts it."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        pid = os.fork()
        if pid == 0:
            os.dup2(out.fileno(), 1)
            os.dup2(err.fileno(), 2)
            os.execv(VOKHOST[0], VOKHOST + [
                "--raw", "cut", "--csv", "--record-limit", "1048576", "-d",
                ",", "-f", "2"] + jobs + [name])
        _, status, usage = os.wait4(pid, 0)
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read(), err.read()
    code = os.waitstatus_to_exitcode(status)
    peak = usage.ru_maxrss << 10
    want = f"vokhost: file '{name}', line 2 (byte 5): a record longer than"
    # The reader goes on at the line after the record's first: "x,y" on.
    # A sanitizer's own memory says nothing of the bound.
    if (code != 1 or want.encode() not in stderr
            or stdout != b"b\r\n" + b"y\n" * (12 << 20) + b"f\r\n"
            or (peak > (40 << 20) and not SANITIZED)):
        print(f"record bound {jobs}: exit {code}, peak {peak >> 20} MiB,"
              f" {stderr[:300]!r} {stdout[:40]!r}")
        return 1
    return 0


if __name__ == "__main__":
    failed = check_record_bound() + check_grep() + check_requote()
    print("failures:", failed)
    sys.exit(1 if failed else 0)
