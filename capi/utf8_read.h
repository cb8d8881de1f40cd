// One UTF-8 character read from a span, with what Unicode calls the
// maximal subpart of an ill-formed sequence: the longest start of a
// well-formed one (at least one byte), which is replaced as one unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "include/vokstr.h"

struct Utf8Read {
  uint32_t c;     // the character, when kind is 0
  uint32_t len;   // bytes of the character, or of the bad bytes
  uint32_t kind;  // 0, VOK_BAD_UTF8, or VOK_BAD_TRUNCATED: p[0, avail) is
                  // all the start of a well-formed sequence
};

// The character at p[0] (p[0] >= 0x80, avail >= 1).
inline Utf8Read ReadUtf8(const unsigned char* p, size_t avail) {
  const unsigned char b = p[0];
  uint32_t follow;
  uint32_t c;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    follow = 1;
    c = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    follow = 2;
    c = b & 0x0Fu;
    if (b == 0xE0) lo = 0xA0;  // no overlong form
    if (b == 0xED) hi = 0x9F;  // no surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    follow = 3;
    c = b & 0x07u;
    if (b == 0xF0) lo = 0x90;  // no overlong form
    if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return {0, 1, VOK_BAD_UTF8};
  }
  for (uint32_t k = 1; k <= follow; ++k) {
    if (k == avail) return {0, k, VOK_BAD_TRUNCATED};
    const unsigned char t = p[k];
    if (t < lo || t > hi) return {0, k, VOK_BAD_UTF8};
    c = c << 6 | (t & 0x3Fu);
    lo = 0x80;
    hi = 0xBF;
  }
  return {c, follow + 1, 0};
}
