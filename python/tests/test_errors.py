"""Errors as bytes raises them, and references neither leaked nor lost."""

import mmap
import subprocess
import sys
import textwrap

import pytest

import vokstr

DATA = "表示,ソ\\x|ポ\r\nab,cd\n".encode("cp932")

# Each function with the data and pattern in the two places a str could
# be passed.
CALLS = {
    "count": lambda d, p: vokstr.count(d, p),
    "find": lambda d, p: vokstr.find(d, p, 1),
    "find_all": lambda d, p: vokstr.find_all(d, p),
    "split": lambda d, p: vokstr.split(d, p, 2),
    "replace": lambda d, p: vokstr.replace(d, p, b"/"),
    "replace new": lambda d, p: vokstr.replace(d, b",", p),
    "rows": lambda d, p: vokstr.rows(d, p),
    "columns": lambda d, p: vokstr.columns(d, p, fold=True),
}


@pytest.mark.parametrize("name", CALLS)
def test_str_is_refused_with_a_hint(name):
    call = CALLS[name]
    for args in (("表示,ソ", b","), (DATA, ",")):
        with pytest.raises(TypeError, match="encode it to cp932"):
            call(*args)
    with pytest.raises(TypeError, match="encode it to cp932"):
        vokstr.validate("表示")
    with pytest.raises(TypeError):
        call(DATA, 44)


@pytest.mark.parametrize("name", CALLS)
def test_objects_without_bytes_are_refused_by_name(name):
    call = CALLS[name]
    for args, named in (((None, b","), "data must be a bytes-like object"),
                        ((DATA, 44), "must be a bytes-like object"),
                        ((DATA, [b","]), "not list")):
        with pytest.raises(TypeError, match=named):
            call(*args)
    with pytest.raises(TypeError, match="data must be a bytes-like .* not int"):
        vokstr.validate(7)


# Each function with only `fold` still to give.
FOLDING = {
    "count": lambda f: vokstr.count(DATA, b"A", fold=f),
    "find": lambda f: vokstr.find(DATA, b"A", fold=f),
    "find_all": lambda f: vokstr.find_all(DATA, b"A", fold=f),
    "split": lambda f: vokstr.split(DATA, b"A", fold=f),
    "replace": lambda f: vokstr.replace(DATA, b"A", b"b", fold=f),
    "rows": lambda f: vokstr.rows(DATA, b"A", fold=f),
    "columns": lambda f: vokstr.columns(DATA, b"A", fold=f),
}


@pytest.mark.parametrize("name", FOLDING)
def test_fold_is_true_or_false(name):
    call = FOLDING[name]
    assert call(True) != call(False)  # DATA holds "ab" but no A
    for wrong in ("yes", "", 1, 0, None):
        with pytest.raises(TypeError, match="fold must be True or False"):
            call(wrong)


# Named as each call names it: split's message is that of bytes.split.
EMPTY = {"count": "sub", "find": "sub", "find_all": "sub", "split": "separator",
         "replace": "old", "rows": "separator", "columns": "separator"}


@pytest.mark.parametrize("name", EMPTY)
def test_empty_pattern_is_a_value_error(name):
    for data in (DATA, b""):
        with pytest.raises(ValueError, match=f"^empty {EMPTY[name]}$"):
            CALLS[name](data, b"")


def test_a_result_too_long_is_an_overflow_error():
    # 2**44 bytes of address space for `new`, never read: the result's size
    # is known, and refused, before anything is written.
    try:
        new = mmap.mmap(-1, 1 << 44, flags=mmap.MAP_PRIVATE,
                        prot=mmap.PROT_READ)
    except (OSError, OverflowError, ValueError):
        pytest.skip("no 16 TB of address space to map")
    with new:
        # 2**20 * 2**44 bytes: past what size_t holds.
        with pytest.raises(OverflowError):
            vokstr.replace(b"a" * (1 << 20), b"a", new)
        # Just past 2**63: the library could address it, bytes cannot.
        with pytest.raises(OverflowError):
            vokstr.replace(b"ab" * (1 << 19), b"a", new)


def test_a_refused_allocation_is_a_memory_error():
    # A child whose address space ends 256 MB past what it uses, asked
    # for a 1 GB result.
    child = textwrap.dedent("""
        import resource, vokstr
        with open("/proc/self/status") as f:
            used = next(int(line.split()[1]) for line in f
                        if line.startswith("VmSize")) * 1024
        resource.setrlimit(resource.RLIMIT_AS,
                           (used + (256 << 20), resource.RLIM_INFINITY))
        data = b"a" * (1 << 20)
        try:
            vokstr.replace(data, b"a", b"b" * 1024)
            print("no error")
        except MemoryError:
            print("MemoryError")
        print(vokstr.replace(data, b"a", b"bc") == b"bc" * (1 << 20))
    """)
    out = subprocess.run([sys.executable, "-c", child], capture_output=True,
                         text=True, timeout=120, check=True).stdout
    assert out.split() == ["MemoryError", "True"]


def _objects(result):
    if isinstance(result, list):
        for item in result:
            yield from _objects(item)
    yield result


def _inner_refcounts(top):
    """The reference counts of the lists and bytes inside `top` (bytes of
    length 0 or 1 are shared by the interpreter)."""
    flat = list(_objects(top))[:-1]
    return [sys.getrefcount(obj) for obj in flat
            if isinstance(obj, list) or (isinstance(obj, bytes) and len(obj) > 1)]


@pytest.mark.parametrize("name", CALLS)
def test_reference_counts(name):
    call = CALLS[name]
    data = bytes(bytearray(DATA))
    sep = bytes(bytearray(b"\\"))
    before = sys.getrefcount(data), sys.getrefcount(sep)
    for _ in range(3):
        result = call(data, sep)
        for args in ((data, b""), ("str", sep), (data, "str")):
            try:
                call(*args)
            except (TypeError, ValueError):
                pass
    # A new object of the result is held once: by its container, or by
    # `result` alone.
    fresh = _inner_refcounts([[bytes(bytearray(b"xyz"))]])[0]
    assert set(_inner_refcounts(result)) <= {fresh}
    if not isinstance(result, int):
        assert sys.getrefcount(result) == 2
    del result, args
    assert (sys.getrefcount(data), sys.getrefcount(sep)) == before


def test_replace_of_nothing_holds_the_text_once_more():
    data = bytes(bytearray(DATA))
    before = sys.getrefcount(data)
    same = vokstr.replace(data, b"\x00", b"/")
    assert sys.getrefcount(data) == before + 1
    del same
    assert sys.getrefcount(data) == before
