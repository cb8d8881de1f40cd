"""The search kernels side by side (the library's code with each kernel
forced, route k-NAME), and the targets of the scan engine: the inputs it is
judged on, by ratio to memcpy, natively and in the 32-bit DLL."""

from report_common import (OP_TITLES, TARGET_CASES, copy_of, limit,
                           rate_cell, shown, table)

# The kernels in the order of their columns; one the suite did not time
# (NEON on x86, AVX-512 where the processor has none) has no column.
KERNEL_ORDER = ["k-scalar", "k-sse2", "k-avx2", "k-avx512", "k-neon"]


def kernels_timed(rows):
    timed = {k[4] for k in rows if k[4].startswith("k-")}
    return [k for k in KERNEL_ORDER if k in timed] + \
        sorted(timed - set(KERNEL_ORDER))


def kernel_table(rows, copies, inputs, sizes, separators_of):
    kernels = kernels_timed(rows)
    body = []
    for size in sizes:
        for name in inputs:
            for sep in separators_of[name]:
                for op in ("count", "nth", "replaceall"):
                    cells = [rate_cell(rows, copies, (op, name, size, sep, k))
                             for k in kernels]
                    if any(c != "n/a" for c in cells):
                        body.append([name, size, shown(sep), OP_TITLES[op]] +
                                    cells)
    return table(["input", "size", "separator", "operation"] +
                 [f"{k[2:]} MB/s (/ memcpy)" for k in kernels], body)


def target_table(rows, copies, builds, sizes):
    """vok / memcpy on the inputs of the targets, and the 32-bit DLL's where
    dll_timing ran it."""
    wine = builds.get("win32")
    heads = ["input, separator", "operation"] + \
        [f"{s} / memcpy" for s in sizes] + \
        ([f"win32 DLL {s} / memcpy" for s in sizes] if wine else [])
    body = []
    for name, sep in TARGET_CASES:
        for op in ("count", "nth", "replaceall"):
            cells = []
            for size in sizes:
                key = (op, name, size, sep, "vok")
                r = rows.get(key)
                cells.append(limit(r["mb_per_s"] if r else None,
                                   copy_of(copies, key)))
            for size in sizes if wine else []:
                got = wine.get(("case", op, name, size, sep))
                cells.append(limit(got[0], got[1]) if got else "n/a")
            body.append([f"{name} {shown(sep)}", OP_TITLES[op]] + cells)
    return table(heads, body)
