"""The data that bench/chart.gp draws: one row per bar group, one column per
route, each job as a fraction of the copy limit of its input."""

import os

from report_common import CORRECT, ROUTES, SEP_SHOWN, copy_of

# Chart labels: ASCII only (a chart font may lack Japanese), and no
# backslash, which gnuplot reads as an escape.
CHART_LABEL = {"backslash": "5C (backslash)", "bs-fi": "5C fI (backslash fI)",
               "touten": "8141 (touten)", "a-fullB": "41 8261 (A fullwidth-B)"}
SYNTHETIC = ("trail", "csv", "mixed", "every", "kanji5c", "lead512",
             "lead255")


def write_chart_data(results, rows, copies, size, separators_of):
    """chart-real-count.dat, chart-real-replaceall.dat,
    chart-synthetic-count.dat ('-' where a route did not run; '*' after a
    label where a blind peer miscounts) and chart-title.txt."""

    def group_file(name, groups):
        with open(os.path.join(results, name), "w") as f:
            f.write("\t".join(["label"] + ROUTES) + "\n")
            for label, key in groups:
                values = []
                for route in ROUTES:
                    row = rows.get(key + (route,))
                    copy = copy_of(copies, key + (route,))
                    values.append(f"{row['mb_per_s'] / copy:.5f}"
                                  if row and copy else "-")
                f.write("\t".join([label] + values) + "\n")

    def group(label, key):
        wrong = any(rows.get(key + (r,), {}).get("agrees") is False
                    for r in ROUTES if r not in CORRECT)
        return label + (" *" if wrong else ""), key

    def ascii_label(sep):
        return CHART_LABEL.get(sep, SEP_SHOWN.get(sep, sep))

    for op in ("count", "replaceall"):
        group_file(f"chart-real-{op}.dat",
                   [group(ascii_label(sep), (op, "ja-man", size, sep))
                    for sep in separators_of.get("ja-man", [])])
    group_file("chart-synthetic-count.dat",
               [group(f"{name} {ascii_label(sep)}", ("count", name, size, sep))
                for name in SYNTHETIC for sep in separators_of.get(name, [])])
    with open(os.path.join(results, "chart-title.txt"), "w") as f:
        f.write(size)
