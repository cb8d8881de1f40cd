"""Short calls on one 50-byte CSV line: calls per second of the library
beside the same loops in C, and the fixed cost of a call by parts."""

from report_common import table

# The parts of a call's fixed cost, each row a call with less work left out.
CALL_PARTS = [("frame-null", "CountFields(nil, nil): entries, status"),
              ("frame-empty", "CountFields on empty strings: locks, records"),
              ("count-1-byte", "CountFields on one byte"),
              ("count-line", "CountFields on the line"),
              ("count-line-twice", "CountFields on the line twice over "
               "(block scan)"),
              ("nth-field", "NthField(5) and its release"),
              ("host-build-field", "the host's build and release of a field"),
              ("host-locks", "the host's lock and unlock of two strings")]


def short_lines(shorts, title):
    """The library beside the bare C loop over a plain buffer, and beside
    the same loop over the host's records; shorts by (job, route)."""
    body = []
    for job, text in (("count", "CountFields"),
                      ("fieldloop", "for i = 1 to CountFields: NthField(i)")):
        vok, c, host = (shorts.get((job, r)) for r in ("vok", "c", "c-host"))
        if vok is None or c is None:
            continue
        body.append([text, f"{vok / 1e6:.2f} M", f"{c / 1e6:.2f} M",
                     f"{vok / c:.2f}x"] +
                    ([f"{host / 1e6:.2f} M", f"{vok / host:.2f}x"]
                     if host else ["n/a", "n/a"]))
    return table([title, "vok per s", "C per s", "vok / C",
                  "C on host records per s", "vok / C on host records"], body)


def part_lines(parts_by_build):
    """Nanoseconds per call of each part, by build; parts by name."""
    present = [b for b in parts_by_build if parts_by_build[b]]
    body = [[text] + [f"{1e9 / parts_by_build[b][part]:.1f}"
                      if part in parts_by_build[b] else "n/a"
                      for b in present] for part, text in CALL_PARTS]
    return table(["part"] + [f"{b} ns" for b in present], body)
