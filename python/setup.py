"""Builds the wheel: CMake configures the whole project with only the
Python module switched on and installs the module alone."""

import os
import pathlib
import re

from skbuild import setup

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The project's one version, from its CMakeLists.txt.
VERSION = re.search(r"project\(vokstr VERSION ([0-9.]+)",
                    (ROOT / "CMakeLists.txt").read_text()).group(1)

# The build machines are shared: six jobs unless told otherwise.
os.environ.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "6")

setup(
    name="vokstr",
    version=VERSION,
    description="Shift_JIS (cp932) bytes split, searched and replaced exactly",
    python_requires=">=3.11",
    packages=["vokstr"],
    package_data={"vokstr": ["py.typed", "__init__.pyi"]},
    cmake_source_dir="..",
    cmake_args=["-DCMAKE_BUILD_TYPE=Release", "-DVOK_BUILD_TESTS=OFF",
                "-DVOK_BUILD_PYTHON=ON"],
    cmake_install_target="vokstr_python_install",
    options={"bdist_wheel": {"py_limited_api": "cp311"}},
)
