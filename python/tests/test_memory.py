"""Every function, on success and on each of its errors, called many times:
the process's heap does not grow, no buffer stays exported, and the cyclic
collector is left as the caller set it.

tracemalloc sees only Python's allocators; the module's own arrays and the
library's working buffers come from the C heap, which glibc's mallinfo2()
counts. A leak of one block per call shows as thousands of blocks."""

import ctypes
import ctypes.util
import gc
import subprocess
import sys
import textwrap

import pytest

import vokstr

LINE = "表示,ソ\\x|ポ,ab\r\n".encode("cp932")
DATA = LINE * 200  # 400 commas: the offsets' array grows past its first
BIG = LINE * 3000  # past the size from which the GIL is released
INVALID = DATA + b"\x80"
WIDE = b"x\n" * 3 + b"," * 4500 + b"\r\n" + b"y\n" * 3  # past a batch


def _calls():
    """(name, call, the exception it raises or None)."""
    yield from [
        ("count", lambda d: vokstr.count(d, b","), None),
        ("count fold", lambda d: vokstr.count(d, b"AB", fold=True), None),
        ("count empty", lambda d: vokstr.count(d, b""), ValueError),
        ("count str", lambda d: vokstr.count(d, ","), TypeError),
        ("count int", lambda d: vokstr.count(d, 44), TypeError),
        ("count big", lambda d: vokstr.count(BIG, b"\\"), None),
        ("find", lambda d: vokstr.find(d, b"|", -5), None),
        ("find empty", lambda d: vokstr.find(d, b""), ValueError),
        ("find start", lambda d: vokstr.find(d, b",", "x"), TypeError),
        ("find_all", lambda d: vokstr.find_all(d, b","), None),
        ("find_all none", lambda d: vokstr.find_all(d, b"zz"), None),
        ("find_all empty", lambda d: vokstr.find_all(d, b""), ValueError),
        ("find_all str", lambda d: vokstr.find_all("表示", b","), TypeError),
        ("split", lambda d: vokstr.split(d, b","), None),
        ("split most", lambda d: vokstr.split(d, b",", 300), None),
        ("split big", lambda d: vokstr.split(BIG, b"\r\n"), None),
        # More separators than one batch of the search's offsets.
        ("split batches", lambda d: vokstr.split(BIG, b","), None),
        ("split most batches", lambda d: vokstr.split(BIG, b",", 5000), None),
        ("split empty", lambda d: vokstr.split(d, b""), ValueError),
        ("split str", lambda d: vokstr.split(d, "|"), TypeError),
        ("replace", lambda d: vokstr.replace(d, b",", b";;"), None),
        ("replace none", lambda d: vokstr.replace(d, b"zz", b";"), None),
        ("replace empty", lambda d: vokstr.replace(d, b"", b";"), ValueError),
        ("replace new str", lambda d: vokstr.replace(d, b",", ";"), TypeError),
        ("rows", lambda d: vokstr.rows(d, b","), None),
        ("rows lf", lambda d: vokstr.rows(d, b"\n"), None),
        ("rows wide", lambda d: vokstr.rows(WIDE, b","), None),
        ("rows empty", lambda d: vokstr.rows(d, b""), ValueError),
        ("rows str", lambda d: vokstr.rows(d, ","), TypeError),
        ("columns", lambda d: vokstr.columns(d, b",", fold=True), None),
        ("columns wide", lambda d: vokstr.columns(WIDE, b","), None),
        ("columns empty", lambda d: vokstr.columns(d, b""), ValueError),
        ("columns str", lambda d: vokstr.columns("表示", b","), TypeError),
        ("validate", lambda d: vokstr.validate(d), None),
        ("validate invalid", lambda d: vokstr.validate(INVALID), None),
        ("validate str", lambda d: vokstr.validate("表示"), TypeError),
    ]


CALLS = {name: (call, error) for name, call, error in _calls()}


def _run(name, data):
    call, error = CALLS[name]
    if error is None:
        return call(data)
    with pytest.raises(error):
        call(data)
    return None


class _MallInfo2(ctypes.Structure):
    _fields_ = [(field, ctypes.c_size_t) for field in (
        "arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks",
        "fsmblks", "uordblks", "fordblks", "keepcost")]


def _c_heap():
    """A function giving the C heap's bytes and blocks in use, or None."""
    libc = ctypes.CDLL(ctypes.util.find_library("c"))
    if not hasattr(libc, "mallinfo2"):
        return None
    libc.mallinfo2.restype = _MallInfo2

    def in_use():
        info = libc.mallinfo2()
        return info.uordblks + info.hblkhd, info.ordblks + info.hblks
    return in_use


ROUNDS = 2000


@pytest.mark.parametrize("name", CALLS)
def test_the_heap_does_not_grow(name):
    c_heap = _c_heap()
    if c_heap is None:
        pytest.skip("no mallinfo2: not glibc")
    data = bytes(bytearray(DATA))
    # Warmed up first: caches, free lists and the result's first objects.
    for _ in range(200):
        _run(name, data)
    gc.collect()
    bytes_before, _ = c_heap()
    python_before = sys.getallocatedblocks()
    for _ in range(ROUNDS):
        _run(name, data)
    gc.collect()
    bytes_after, _ = c_heap()
    python_after = sys.getallocatedblocks()
    # A leak of one block a call would be ROUNDS blocks and at least
    # 16 * ROUNDS bytes; what the interpreter keeps for itself is far less.
    assert bytes_after - bytes_before < 8 * ROUNDS, (
        f"the C heap grew by {bytes_after - bytes_before} bytes "
        f"over {ROUNDS} calls")
    assert python_after - python_before < ROUNDS // 4, (
        f"{python_after - python_before} more Python blocks "
        f"after {ROUNDS} calls")


@pytest.mark.parametrize("name", CALLS)
def test_no_buffer_stays_exported(name):
    data = bytearray(DATA)
    _run(name, data)
    # A bytearray whose buffer is still exported cannot change its size.
    data.append(0)
    data.pop()


@pytest.mark.parametrize("name", CALLS)
def test_the_collector_is_left_as_it_was(name):
    was = gc.isenabled()
    try:
        for enabled in (True, False, True):
            if enabled:
                gc.enable()
            else:
                gc.disable()
            _run(name, DATA)
            assert gc.isenabled() == enabled
    finally:
        if was:
            gc.enable()
        else:
            gc.disable()


def test_a_refused_growth_holds_nothing():
    """The offsets' array refused as it grows, in a child whose address space
    ends 160 MB past its text: a MemoryError, with what was gathered
    released, call after call."""
    if _c_heap() is None:
        pytest.skip("no mallinfo2: not glibc")
    child = textwrap.dedent("""
        import resource, sys, vokstr
        sys.path.insert(0, sys.argv[1])
        from test_memory import _c_heap
        in_use = _c_heap()
        data = b"," * (24 << 20)  # 192 MB of offsets
        with open("/proc/self/status") as f:
            used = next(int(line.split()[1]) for line in f
                        if line.startswith("VmSize")) * 1024
        resource.setrlimit(resource.RLIMIT_AS,
                           (used + (160 << 20), resource.RLIM_INFINITY))
        for name in ("find_all", "split", "rows"):
            before, _ = in_use()
            for _ in range(3):
                try:
                    getattr(vokstr, name)(data, b",")
                    print(name, "no error")
                except MemoryError:
                    pass
            after, _ = in_use()
            print(name, after - before)
    """)
    here = __file__.rsplit("/", 1)[0]
    out = subprocess.run([sys.executable, "-c", child, here],
                         capture_output=True, text=True, timeout=120,
                         check=True).stdout
    grown = {name: int(delta) for name, delta in
             (line.split() for line in out.splitlines())}
    assert set(grown) == {"find_all", "split", "rows"}, out
    assert all(delta < (1 << 20) for delta in grown.values()), grown
