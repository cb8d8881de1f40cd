"""The Dask example: block by block on a local cluster, the answer of one
call over the whole file."""

import importlib.util
import pathlib

import pytest

import vokstr
from corpora import generated

distributed = pytest.importorskip("distributed")

# Debian's distributed starts tornado's loop the old way.
pytestmark = pytest.mark.filterwarnings(
    "ignore:make_current is deprecated:DeprecationWarning")

EXAMPLE = pathlib.Path(__file__).parent.parent / "examples" / "dask_columns.py"


def test_blocks_give_the_answer_of_the_whole_file(tmp_path):
    found = importlib.util.spec_from_file_location("dask_columns", EXAMPLE)
    example = importlib.util.module_from_spec(found)
    found.loader.exec_module(example)
    data = generated(21, 3 << 20)
    path = tmp_path / "big.csv"
    path.write_bytes(data)
    sep = b"|"
    # One process, two threads: no ports, no child processes to outlive
    # the test.
    with distributed.LocalCluster(n_workers=1, threads_per_worker=2,
                                  processes=False,
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster):
        total, column = example.count_and_column(str(path), sep, 1,
                                                 blocksize=256 << 10)
    assert total == vokstr.count(data, sep)
    assert column == vokstr.columns(data, sep)[1]
