// Shift_JIS byte classes and stepping over whole characters. Positions are
// offsets into a text of n bytes, so nothing is ever read past its end.
#pragma once

#include <cstdint>

constexpr bool IsSjisLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Every lead byte, every half-width katakana byte and all of 0x40..0x7E
// (the at sign, letters, brackets, backslash, vertical bar...) can be the
// second byte of a double-byte character.
constexpr bool IsSjisTrail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

constexpr bool IsAsciiLetter(unsigned char b) {
  return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A);
}

constexpr unsigned char AsciiUpper(unsigned char b) {
  return (b >= 0x61 && b <= 0x7A) ? static_cast<unsigned char>(b - 0x20) : b;
}

// Length of the character at offset i (i < n): 2 for a lead byte followed
// by a trail byte inside the text, otherwise 1. A lead byte without a trail
// is a character of its own.
constexpr uint32_t CharLen(const unsigned char* text, uint32_t n, uint32_t i) {
  return (i + 1 < n && IsSjisLead(text[i]) && IsSjisTrail(text[i + 1])) ? 2 : 1;
}

// Steps whole characters from `cursor` until it reaches `target`
// (target < n). Returns target when it lies on a character boundary, and
// target + 1 when it is the trail byte of a double-byte character.
constexpr uint32_t AdvanceToBoundary(const unsigned char* text, uint32_t n,
                                     uint32_t cursor, uint32_t target) {
  while (cursor < target) cursor += CharLen(text, n, cursor);
  return cursor;
}

// Upper-cases single-byte a..z in place and leaves double-byte characters,
// trail letters included, as they are.
void UpperAsciiSjis(unsigned char* buf, uint32_t len);
