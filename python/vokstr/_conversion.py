"""CP932 to str and back for streams, and the report of what a text holds."""

import codecs
import dataclasses

from . import _vokstr


class IncrementalDecoder(codecs.BufferedIncrementalDecoder):
    """CP932 bytes in pieces of any size to str, as
    codecs.getincrementaldecoder('cp932') decodes them: a character cut
    between two pieces is held until the next one (getstate() shows it),
    and final=True reports a character the input's end cuts."""

    def _buffer_decode(self, data, errors, final):
        return _vokstr._decode(data, errors, final)


class IncrementalEncoder(codecs.IncrementalEncoder):
    """str in pieces to CP932 bytes; each piece encodes on its own, as
    codecs.getincrementalencoder('cp932') encodes them."""

    def encode(self, input, final=False):
        return _vokstr.encode(input, self.errors)


@dataclasses.dataclass(frozen=True)
class Inspection:
    """What a CP932 text holds (vokstr.inspect): characters of each class,
    the first byte that starts no character, and what a round trip through
    Unicode or a strict Shift_JIS decoder would make of it. Offsets are
    byte offsets; one equal to `length` means there is none."""

    length: int
    first_invalid: int  # the first byte that starts no character
    first_undecodable: int  # where decode(errors='strict') stops
    ascii: int
    kana: int  # half-width katakana, A1-DF
    jis_x0208: int
    nec_row13: int  # lead byte 87
    nec_ibm: int  # NEC-selected IBM extensions, lead ED and EE
    ibm: int  # IBM extensions, lead FA-FC
    user_defined: int  # lead F0-F9, U+E000-U+E757
    single_extra: int  # the single bytes 80, A0, FD-FF
    unassigned: int  # valid lead and trail bytes that no table assigns
    invalid: int  # other bytes that start no character
    round_trip_changes: int  # characters encode(decode()) writes otherwise
    first_round_trip_change: int
    strict_sjis_reject: int  # where a JIS X 0208 decoder stops

    @property
    def valid(self):
        """Every byte belongs to a character (validate(data) == length)."""
        return self.first_invalid == self.length

    @property
    def round_trips(self):
        """decode and encode give back the same bytes."""
        return (self.round_trip_changes == 0
                and self.first_undecodable == self.length)


def inspect(data, /):
    """What the CP932 text `data` (any bytes-like object) holds, as an
    Inspection, read at the speed of a scan."""
    return Inspection(**_vokstr.inspect(data))
