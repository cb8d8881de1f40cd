"""What every section of the report shares: the routes, operations and
separators by name, and the cells that set a rate against the copy limit."""

ROUTES = ["vok", "memchr", "string_view", "icu", "py-bytes", "py-str"]
CORRECT = {"vok", "icu", "py-str"}
OPS = ["count", "nth", "replaceall", "replace"]
OP_TITLES = {"count": "CountFields", "nth": "NthField (last)",
             "replaceall": "ReplaceAll", "replace": "Replace (first)",
             # ReplaceAll's blind limit, timed by dll_timing
             "blind-bytes": "blind byte loop (ReplaceAll's limit)",
             "blind-runs": "blind memchr loop (ReplaceAll's limit)",
             # the short calls timed beside a second plug-in (calls/s)
             "short-count": "CountFields, one line (calls/s)",
             "short-fieldloop": "the field loop, one line (calls/s)",
             "short-replaceall": "ReplaceAll, one line (calls/s)"}
SIZE_BYTES = {"64K": 64 << 10, "1M": 1 << 20, "4M": 4 << 20,
              "16M": 16 << 20, "32M": 32 << 20, "64M": 64 << 20}
# The inputs on which the scan engine's targets are read off.
TARGET_CASES = [("kanji5c", "backslash"), ("lead512", "backslash"),
                ("lead255", "backslash"), ("every", "comma"),
                ("csv", "comma"), ("ja-man", "lf"), ("ja-man", "backslash")]
SEP_SHOWN = {"comma": "','", "backslash": "'\\' 5C", "touten": "'、' 8141",
             "bar": "'|' 7C", "fb": "'fb'", "bs-fi": "'\\fI'",
             "bracket": "'[' 5B", "never": "'#' absent", "ab": "'ab'",
             "comma-ab": "',ab'", "a-b": "'a-b'", "a-fullB": "'Aｂ' 41 8261",
             "lf": "LF 0A", "file": "'file'"}
# How the library searches for each separator, as the cases are chosen:
# its bytes anywhere, on character boundaries, with letters folded, or
# folded with every hit verified.
SEP_SEARCH = {"comma": "anywhere", "never": "anywhere", "lf": "anywhere",
              "backslash": "boundary", "touten": "boundary",
              "bar": "boundary", "bracket": "boundary", "fb": "folded",
              "ab": "folded", "a-b": "folded", "comma-ab": "folded",
              "bs-fi": "folded", "file": "folded", "a-fullB": "verified"}


def shown(sep):
    """A separator's label in the tables."""
    if sep.startswith("len"):
        length, mode = sep[3:].split("-m")
        return f"{length} letters, mode {mode}"
    return SEP_SHOWN.get(sep, sep)


def size_order(label):
    return SIZE_BYTES.get(label, 0)


def fmt_rate(value):
    if value is None:
        return "n/a"
    return f"{value:,.0f}" if value >= 100 else f"{value:.1f}"


def limit(rate, copy):
    """A rate over the copy limit timed with it."""
    return f"{rate / copy:.3f}x" if rate and copy else "n/a"


def copy_of(copies, key):
    """The copy limit of a row: the one timed in its own loop, else that of
    its input."""
    return copies.get(key) or copies.get((key[1], key[2]))


def rate_cell(rows, copies, key):
    """MB/s of a row, with its ratio to the copy limit."""
    r = rows.get(key)
    if r is None:
        return "n/a"
    return (f"{fmt_rate(r['mb_per_s'])} "
            f"({limit(r['mb_per_s'], copy_of(copies, key))})")


def table(heads, body):
    """A Markdown table: the header row, its rule, then the rows."""
    return ["| " + " | ".join(heads) + " |", "|" + "---|" * len(heads)] + \
        ["| " + " | ".join(row) + " |" for row in body]
