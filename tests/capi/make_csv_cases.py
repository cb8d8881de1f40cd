#!/usr/bin/env python3
"""Writes tests/capi/csv_cases.inc: CSV cases with the records Python's csv
module reads from them, for the C library's reader to be held against.

Each case is cp932 text read by csv.reader(io.StringIO(text, newline=''))
with the default dialect; a separator of more than one character, or one
matched with ASCII folding, becomes a single character csv.reader can take
(U+001F, in no case) before reading, and back after. Each record is given
with its fields (encoded back to cp932), its line (from 1) and the byte
offset of its first byte, from the reader's line_num.

Usage: make_csv_cases.py [--check]   (--check: compare, write nothing)
Needs Debian's /usr/bin/python3 (its csv module is the reference).
"""

import csv
import io
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "csv_cases.inc")
SENTINEL = "\x1f"


def long_cases():
    # A quoted field far longer than a block of 4096, with CR LF, doubled
    # quotes and kanji ending in 5C and 7C; and a record of more fields
    # than one batch of separator hits (256), cut at a trail-class kanji.
    body = "".join(f'表""ポ{i},\r\n' for i in range(900))
    many = "能".join(f"ソ{i}" for i in range(700))
    return [
        ("a long quoted field", ",", False, f'x,"{body}"\r\ny,z\r\n'),
        ("more fields than a batch", "能", False, many + "\n" + many),
    ]


CASES = [
    # (what, separator, fold, text)
    ("plain fields", ",", False, "a,b,c\nd,e,f\n"),
    ("CR LF, LF and a lone CR", ",", False, "a,b\r\nc\nd\re,f"),
    ("no line end at the end", ",", False, "a,b\nc,d"),
    ("one line end at the end adds nothing", ",", False, "a\n"),
    ("empty lines are records of no field", ",", False, "\n\na\n\r\n\rb\n\n"),
    ("empty input", ",", False, ""),
    ("empty fields", ",", False, ",\na,,b,\n,,\n"),
    ("a quoted field holds separators and line ends", ",", False,
     '"a,b","c\r\nd","e\nf","g\rh"\ni\n'),
    ("doubled quotes", ",", False, '"a""b","""","""""",""\n'),
    ("a doubled quote just before a line end", ",", False,
     '"a""\r\nb""\nc",d\n"e"""\nf\n'),
    ("text after the closing quote joins the field", ",", False,
     '"ab"cd,"x" y,"p"q"r"\n'),
    ("a quote inside an unquoted field is text", ",", False,
     'ab"c,d"e"\nf" g,h\n'),
    ("a quote after a space is text", ",", False, ' "a,b"\n'),
    ("an empty quoted field", ",", False, '"",a,""\n""\n'),
    ("a quote open at the end", ",", False, 'a,"b\r\nc,d'),
    ("a lone quote at the end", ",", False, 'a\n"'),
    ("a closing quote as the last byte", ",", False, 'a,"b"'),
    ("state after a quoted record", ",", False,
     '"a\nb",c\nd,"e"\n"f""\n",g\nh\n'),
    ("NUL bytes are text", ",", False, 'a\0b,"c\0"\n'),
    ("kanji ending in 5C and 7C beside a separator", "\\", False,
     "表\\ソ\\能ポ\n\\表\\\n"),
    ("a bar never cuts ポ", "|", False, "ポ|a|ポポ\n\"ポ|\"|b\n"),
    ("a kanji separator", "表", False, "a表b表\"表\"表ソ\n表\n"),
    ("a trail-class kanji separator", "ソ", False, "ソソ表ソaソ\n"),
    ("a two-byte ASCII separator", "||", False, "a||b|||c||||d\n\"||\"||e\n"),
    ("a three-byte separator", "<->", False, "a<->b<-<->c\n\"<->\"<->\n"),
    # Folded, the separators inside quotes are spelled as the separator is:
    # they come back from U+001F as it.
    ("folded letters", "ab", True, "xAByaB\"ab\"\nAbq\n"),
    ("letters not folded", "ab", False, "xAByabz\n"),
    ("a separator of letters and a kanji, folded", "x表", True,
     "1X表2x表3\n"),
    ("half-width katakana", ",", False, "ﾊﾝｶｸ,\"ｶﾅ\r\nｶﾅ\"\n"),
]


def swapped(text, sep, fold):
    """The text with the separator csv.reader reads it with: the separator
    itself when csv can take it, else U+001F in its place."""
    if len(sep) == 1 and not fold:
        return text, sep
    assert SENTINEL not in text
    return re.sub(re.escape(sep), SENTINEL, text,
                  flags=(re.IGNORECASE | re.ASCII) if fold else 0), SENTINEL


def records(text, sep, fold):
    read, delimiter = swapped(text, sep, fold)
    # Where each record begins, from the lines csv.reader took before it
    # (the separator holds no line end: the lines are the text's).
    offsets = [0]
    for line in io.StringIO(text, newline="").readlines():
        offsets.append(offsets[-1] + len(line.encode("cp932")))
    reader = csv.reader(io.StringIO(read, newline=""), delimiter=delimiter)
    out = []
    before = 0
    for row in reader:
        row = [f.replace(SENTINEL, sep) for f in row]
        out.append((row, before + 1, offsets[before]))
        before = reader.line_num
    return out


def c_string(data):
    # Octal escapes throughout: no escape can run into the next byte.
    return '"' + "".join(
        chr(b) if 0x20 <= b < 0x7F and b not in b'"\\?' else f"\\{b:03o}"
        for b in data) + '"'


def render():
    out = ["// Written by make_csv_cases.py from Python's csv module: do not "
           "edit.", ""]
    for what, sep, fold, text in CASES + long_cases():
        data = text.encode("cp932")
        out.append(f"{{{c_string(what.encode())},")
        out.append(f" std::string({c_string(sep.encode('cp932'))}, "
                   f"{len(sep.encode('cp932'))}), {str(fold).lower()},")
        out.append(f" std::string({c_string(data)}, {len(data)}),")
        out.append(" {")
        for row, line, offset in records(text, sep, fold):
            fields = ", ".join(
                f"std::string({c_string(f.encode('cp932'))}, "
                f"{len(f.encode('cp932'))})" for f in row)
            out.append(f"  {{{{{fields}}}, {line}, {offset}}},")
        out.append(" }},")
    return "\n".join(out) + "\n"


def main():
    text = render()
    if sys.argv[1:] == ["--check"]:
        with open(OUT, encoding="ascii") as f:
            if f.read() != text:
                print("csv_cases.inc differs from what Python's csv module "
                      "reads now: run make_csv_cases.py", file=sys.stderr)
                return 1
        return 0
    with open(OUT, "w", encoding="ascii") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
