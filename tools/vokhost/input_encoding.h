// Whether an input meant as Shift_JIS is UTF-8 instead, read from its
// first block.
#pragma once

#include <string_view>

namespace vokhost {

// The lines of `block` (up to its last line feed, or all of it when
// `whole`) read as UTF-8 and not as plausible Shift_JIS: every byte from
// 0x80 up lies in a well-formed UTF-8 sequence (shortest form, no
// surrogates, at most U+10FFFF), and at least three of those sequences
// are of three or four bytes, the form of kana and kanji, or at least one
// sequence is there and the bytes are no valid Shift_JIS (vok_validate).
// Shift_JIS text is seldom well-formed UTF-8 at all: its most common lead
// bytes, 0x81-0x9F, are UTF-8 continuation bytes; a few half-width kana
// next to each other may look like a two-byte sequence, which alone
// decides nothing.
bool LooksLikeUtf8(std::string_view block, bool whole);

// The conversion that the warning names.
inline constexpr std::string_view kUtf8Conversion = "iconv -f UTF-8 -t CP932";

}  // namespace vokhost
