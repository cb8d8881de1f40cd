"""The cp932 route every answer is checked against: decode, do the work on
str, and take the answer back to bytes through the characters' byte
offsets. For text that survives decoding and encoding, that equals
encoding the str answer; for the codes that encoding would change (FA5C
comes back as ED40), it keeps the original bytes, as vokstr does."""

import itertools
import re


class Text:
    """A cp932 text decoded, with the byte offset of every character."""

    def __init__(self, data):
        self.data = bytes(data)
        self.text = self.data.decode("cp932")
        sizes = {}
        for ch in set(self.text):
            sizes[ch] = len(ch.encode("cp932"))
        self.at = [0, *itertools.accumulate(sizes[ch] for ch in self.text)]
        assert self.at[-1] == len(self.data)

    def piece(self, i, j):
        return self.data[self.at[i]:self.at[j]]


def pattern(sub, fold):
    """The str pattern; fold folds ASCII letters only."""
    flags = re.ASCII | (re.IGNORECASE if fold else 0)
    return re.compile(re.escape(bytes(sub).decode("cp932")), flags)


def spans(t, sub, fold, start=0, end=None):
    """Character spans of the occurrences in t.text[start:end]."""
    rx = pattern(sub, fold)
    end = len(t.text) if end is None else end
    return [m.span() for m in rx.finditer(t.text, start, end)]


def count(t, sub, fold=False):
    return len(spans(t, sub, fold))


def find_all(t, sub, fold=False):
    return [t.at[i] for i, _ in spans(t, sub, fold)]


def find(t, sub, start=None, fold=False):
    start = 0 if start is None else start
    if start < 0:
        start = max(start + len(t.data), 0)
    return next((at for at in find_all(t, sub, fold) if at >= start), -1)


def _fields(t, found, start, end):
    cuts = [start, *itertools.chain.from_iterable(found), end]
    return [t.piece(cuts[k], cuts[k + 1]) for k in range(0, len(cuts), 2)]


def split(t, sep, maxsplit=-1, fold=False):
    found = spans(t, sep, fold)
    if maxsplit >= 0:
        found = found[:maxsplit]
    return _fields(t, found, 0, len(t.text))


def replace(t, old, new, count=-1, fold=False):
    found = spans(t, old, fold)
    if count >= 0:
        found = found[:count]
    return bytes(new).join(_fields(t, found, 0, len(t.text)))


def lines(t):
    """Character spans of the lines: cut at LF, a CR before it left out,
    no line after a final LF."""
    out = []
    start = 0
    while start < len(t.text):
        lf = t.text.find("\n", start)
        if lf < 0:
            out.append((start, len(t.text)))
            break
        end = lf - 1 if lf > start and t.text[lf - 1] == "\r" else lf
        out.append((start, end))
        start = lf + 1
    return out


def rows(t, sep, fold=False):
    return [_fields(t, spans(t, sep, fold, i, j), i, j) for i, j in lines(t)]


def columns(t, sep, fold=False):
    table = rows(t, sep, fold)
    width = max(map(len, table), default=0)
    return [[row[c] if c < len(row) else None for row in table]
            for c in range(width)]
