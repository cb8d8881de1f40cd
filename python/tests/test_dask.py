"""The Dask example: ranges cut at exact record starts, and a local
cluster that gives the answer of one call over the whole file and leaves
no process behind."""

import csv
import importlib.util
import io
import itertools
import os
import pathlib
import signal
import subprocess
import sys
import time

import pytest

import vokstr

EXAMPLE = pathlib.Path(__file__).parent.parent / "examples" / "dask_columns.py"

# Quoted fields that hold line ends (a whole line of them that looks like
# records), quotes that open inside an unquoted field (text there), a
# lone CR, and kanji whose second byte is 5C or 7C.
TRICKY = (
    '番号,氏名,備考\r\n'
    '1,"a\n2,b,c\n3,d,e",x"y\n'
    '4,"ソ""\r\n""表",ab"c\n'
    '5,ab"c\n6,"",""""\r'
    '7,"\n\n\n",ポ|\n'
    '8,"一行目\r\n二行目",z\n'
).encode("cp932")


def load_example():
    pytest.importorskip("dask")
    found = importlib.util.spec_from_file_location("dask_columns", EXAMPLE)
    example = importlib.util.module_from_spec(found)
    found.loader.exec_module(example)
    return example


@pytest.mark.parametrize("block_size", [1, 2, 3, 7, 64, 4096])
@pytest.mark.parametrize("data", [TRICKY, TRICKY * 40])
def test_ranges_read_as_one_sequential_read(tmp_path, data, block_size):
    example = load_example()
    path = tmp_path / "t.csv"
    path.write_bytes(data)
    ranges = example.record_ranges(str(path), b",", block_size)
    assert ranges[0][0] == 0 and ranges[-1][1] == len(data)
    assert all(a < b == c for (a, b), (c, _) in zip(ranges, ranges[1:]))
    pieces = [vokstr.csv_rows(data[a:b]) for a, b in ranges]
    assert [r for piece in pieces for r in piece] == vokstr.csv_rows(data)


def reference_starts(data):
    """The byte offsets where csv.reader starts a record over the cp932
    text: the start of the first line it takes for each."""
    lines = io.StringIO(data.decode("cp932"), newline="").readlines()
    offsets = list(itertools.accumulate(
        (len(line.encode("cp932")) for line in lines), initial=0))
    taken = 0

    def feed():
        nonlocal taken
        for line in lines:
            taken += 1
            yield line

    starts, before = [], 0
    for _ in csv.reader(feed()):
        starts.append(offsets[before])
        before = taken
    return starts


def test_record_starts_are_where_csv_reader_starts_records():
    data = TRICKY * 3
    starts = reference_starts(data)
    cuts = range(len(data) + 1)
    expected = [min([s for s in starts if s >= cut] + [len(data)])
                for cut in cuts]
    assert vokstr.csv_record_starts(data, cuts) == expected
    # Blocks summarized one by one, then combined, give the same starts.
    for step in [1, 5, 64]:
        cuts = range(0, len(data), step)
        blocks = [vokstr.csv_scan_block(data, cut, min(cut + step, len(data)))
                  for cut in cuts]
        assert (vokstr.csv_block_starts(blocks, len(data)) ==
                [expected[cut] for cut in cuts])


def test_record_starts_rejects_bad_arguments():
    with pytest.raises(ValueError):
        vokstr.csv_record_starts(b"a,b\n", [3, 1])
    with pytest.raises(ValueError):
        vokstr.csv_record_starts(b"a,b\n", [5])
    with pytest.raises(ValueError):
        vokstr.csv_record_starts(b"a,b\n", [0], b'"')
    with pytest.raises(TypeError):
        vokstr.csv_record_starts(b"a,b\n", ["0"])
    assert vokstr.csv_record_starts(b"", [0]) == [0]
    with pytest.raises(ValueError):
        vokstr.csv_scan_block(b"a,b\n", 3, 1)
    with pytest.raises(ValueError):
        vokstr.csv_scan_block(b"a,b\n", 0, 5)
    later = vokstr.csv_scan_block(b"a,b\nc\n", 2, 6)
    with pytest.raises(ValueError):  # the first block must start at 0
        vokstr.csv_block_starts([later], 6)


def test_columns_by_number_and_by_name(tmp_path):
    example = load_example()
    path = tmp_path / "t.csv"
    data = TRICKY * 40
    path.write_bytes(data)
    whole = vokstr.csv_columns(data)
    dask = pytest.importorskip("dask")
    with dask.config.set(scheduler="threads"):
        for column in [2, "氏名", "氏名".encode("cp932")]:
            got = example.csv_column(str(path), column, block_size=16)
            assert got == whole[1][1:]
        assert example.csv_column(str(path), 5, header=False,
                                  block_size=16) == [None] * len(whole[0])
    for column, header in [(0, True), ("無い", True), ("氏名", False)]:
        with pytest.raises(ValueError):
            example.csv_column(str(path), column, header=header)


def test_the_example_on_two_worker_processes_stops_them_all(tmp_path):
    """The example as a user runs it: a local cluster of two worker
    processes, in a process group of its own, so that any process it
    leaves behind is seen."""
    pytest.importorskip("distributed")
    data = TRICKY * 2000
    path = tmp_path / "t.csv"
    path.write_bytes(data)
    # Output to files: a child left behind keeps no pipe open to wait on.
    out_path, err_path = tmp_path / "out", tmp_path / "err"
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        run = subprocess.Popen(
            [sys.executable, "-W", "ignore", str(EXAMPLE), str(path), "氏名",
             ",", "2"], stdout=out, stderr=err, start_new_session=True,
            cwd=tmp_path)
    try:
        run.wait(timeout=180)
    except subprocess.TimeoutExpired:
        os.killpg(run.pid, signal.SIGKILL)
        run.wait()
        pytest.fail("the example did not finish in 180 s")
    finally:
        left = group_left(run.pid)
        if left:
            os.killpg(run.pid, signal.SIGKILL)
    assert run.returncode == 0, err_path.read_text(errors="replace")
    assert not left, "processes left behind"
    records = len(vokstr.csv_rows(data)) - 1
    assert out_path.read_text().startswith(f"column 氏名: {records} records")


def group_left(group, grace=5.0):
    """Whether a process of the group still runs `grace` seconds after
    its leader ended (the pipes that end helpers close at once)."""
    end = time.monotonic() + grace
    while True:
        try:
            os.killpg(group, 0)
        except ProcessLookupError:
            return False
        if time.monotonic() > end:
            return True
        time.sleep(0.05)
