"""The installed package: its version and its stubs."""

import ast
import importlib.metadata
import inspect
import pathlib
import re

import vokstr

P = inspect.Parameter


def test_the_library_and_the_wheel_have_one_version():
    assert re.fullmatch(r"\d+\.\d+\.\d+", vokstr.__version__)
    assert importlib.metadata.version("vokstr") == vokstr.__version__


def test_the_search_kernel_is_named():
    assert vokstr.kernel() in {"scalar", "sse2", "avx2", "avx512", "neon"}


def test_stubs_match_the_signatures():
    package = pathlib.Path(vokstr.__file__).parent
    assert (package / "py.typed").is_file()
    tree = ast.parse((package / "__init__.pyi").read_text())
    stubs = {f.name: f.args for f in tree.body
             if isinstance(f, ast.FunctionDef)}
    classes = [c.name for c in tree.body if isinstance(c, ast.ClassDef)]
    assert sorted([*stubs, *classes]) == sorted(vokstr.__all__)
    for name, args in stubs.items():
        stub = ([(a.arg, P.POSITIONAL_ONLY) for a in args.posonlyargs] +
                [(a.arg, P.POSITIONAL_OR_KEYWORD) for a in args.args] +
                [(a.arg, P.KEYWORD_ONLY) for a in args.kwonlyargs])
        module = [(p.name, p.kind) for p in
                  inspect.signature(getattr(vokstr, name)).parameters.values()]
        assert stub == module, name
