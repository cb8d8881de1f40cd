// Whether an input meant as Shift_JIS is UTF-8 or UTF-16 instead, read
// from its first block.
#pragma once

#include <string>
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

// `block` starts a UTF-16 text, as a spreadsheet's "Unicode text" export
// writes it: it starts with a byte order mark (FF FE or FE FF), or its
// NUL bytes, at least two and one in every eight byte pairs, all lie at
// even offsets or all at odd ones (the high bytes of ASCII characters).
// Shift_JIS text holds no NUL but where lines end at NUL (`nulLines`),
// so there only the byte order mark decides.
bool LooksLikeUtf16(std::string_view block, bool nulLines);

// The encoding that an input's first block reads as instead of Shift_JIS,
// "UTF-16" or "UTF-8", or empty when it reads as Shift_JIS.
std::string_view OtherEncodingOf(std::string_view block, bool whole,
                                 bool nulLines);

// The first block of an input, its first 64 KiB, gathered read by read:
// a read that ends in a whole line is not yet the end of the input, so the
// block is decided only once it is complete.
struct FirstBlock {
  std::string bytes;  // up to one byte past the block, to know it goes on
  bool decided = false;
};

// Adds `more`, the bytes of one read (`atEnd` once a read found the end of
// the input), and, the one time the block becomes complete (its 64 KiB
// and a byte more are read, or the input ended), returns OtherEncodingOf
// the block; empty at every other call.
std::string_view TakeFirstBlock(FirstBlock* first, std::string_view more,
                                bool atEnd, bool nulLines);

// The conversion that the warning names for that encoding:
// "iconv -f UTF-8 -t CP932".
std::string ConversionFrom(std::string_view encoding,
                           std::string_view to = "CP932");

}  // namespace vokhost
