"""Buffers other than bytes, and two threads on one buffer."""

import mmap
import threading

import pytest

import vokstr
from corpora import generated

SEP = b"\\"


def answers(data):
    """Every function once; bytes-like results as plain values."""
    return {
        "count": vokstr.count(data, SEP),
        "find": vokstr.find(data, SEP, 7),
        "find_all": vokstr.find_all(data, SEP).tolist(),
        "split": vokstr.split(data, SEP),
        "replace": vokstr.replace(data, SEP, b"/"),
        "rows": vokstr.rows(data, SEP),
        "columns": vokstr.columns(data, b"|", fold=True),
        "validate": vokstr.validate(data),
    }


@pytest.fixture(scope="module")
def text():
    return generated(5, 200_000)


@pytest.mark.parametrize("kind", ["bytearray", "memoryview slice", "mmap"])
def test_any_buffer_gives_the_answers_of_bytes(text, kind, tmp_path):
    if kind == "bytearray":
        got = answers(bytearray(text))
    elif kind == "memoryview slice":
        # Starts one byte into a character: the slice is its own text.
        padded = b"\x95" + text + b"\x95\x5c"
        got = answers(memoryview(padded)[1:-2])
    else:
        path = tmp_path / "text"
        path.write_bytes(text)
        with open(path, "rb") as f, \
                mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as m:
            got = answers(m)
    assert got == answers(text)


def test_replace_of_nothing_gives_bytes(text):
    assert vokstr.replace(text, b"\x00", b"x") is text
    same = vokstr.replace(bytearray(text), b"\x00", b"x")
    assert type(same) is bytes and same == text


def test_two_threads_on_one_buffer_get_the_same_answers():
    # Large enough for the scans to run without the GIL.
    data = bytearray(generated(9, 4 << 20))
    expected = answers(data)
    results = [None, None]

    def run(k):
        results[k] = [answers(data) for _ in range(3)]

    threads = [threading.Thread(target=run, args=(k,)) for k in range(2)]
    for th in threads:
        th.start()
    for th in threads:
        th.join()
    assert results == [[expected] * 3] * 2
