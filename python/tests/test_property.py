"""Random cp932 text from an alphabet crowded with the bytes that matter."""

from hypothesis import given, settings, strategies as st

import reference as ref
import vokstr
from corpora import trail_chars

ALPHABET = sorted(set(
    [c.decode("cp932") for c in trail_chars(0x5C)[:12] + trail_chars(0x7C)[:12]]
    + list("表示、ソポＡａｱ漢") + list(",\t\\|@[aAbB \r\n")))

texts = st.text(st.sampled_from(ALPHABET), max_size=200).map(
    lambda s: s.encode("cp932"))
patterns = st.text(st.sampled_from(ALPHABET), min_size=1, max_size=3).map(
    lambda s: s.encode("cp932"))


@settings(max_examples=400, deadline=None)
@given(data=texts, pattern=patterns, new=texts, fold=st.booleans(),
       limit=st.integers(-1, 4))
def test_every_function_is_the_cp932_route(data, pattern, new, fold, limit):
    t = ref.Text(data)
    assert vokstr.count(data, pattern, fold=fold) == ref.count(t, pattern, fold)
    assert (vokstr.find_all(data, pattern, fold=fold).tolist() ==
            ref.find_all(t, pattern, fold))
    assert (vokstr.find(data, pattern, limit * 7, fold=fold) ==
            ref.find(t, pattern, limit * 7, fold))
    assert (vokstr.split(data, pattern, limit, fold=fold) ==
            ref.split(t, pattern, limit, fold))
    assert (vokstr.replace(data, pattern, new[:5], limit, fold=fold) ==
            ref.replace(t, pattern, new[:5], limit, fold))
    assert vokstr.rows(data, pattern, fold=fold) == ref.rows(t, pattern, fold)
    assert (vokstr.columns(data, pattern, fold=fold) ==
            ref.columns(t, pattern, fold))
