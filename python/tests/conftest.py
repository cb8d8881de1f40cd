import pytest

from corpora import generated, manpages


@pytest.fixture(scope="session", params=["manpages", "generated"])
def corpus(request):
    if request.param == "manpages":
        return manpages(60_000)
    return generated(33, 120_000)
