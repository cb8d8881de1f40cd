#include "capi/validate.h"

#include <cstdint>
#include <cstring>

#include "capi/block_classes.h"
#include "sjis/sjis_chars.h"

namespace {

// Bytes that, where a character starts, are one of their own.
constexpr bool IsSingleByteChar(unsigned char b) {
  return b < 0x80 || (b >= 0xA1 && b <= 0xDF);
}

// Whether the 8 bytes at p are all ASCII, which the common text is.
bool AllAscii(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080u) == 0;
}

// The first such byte from `i`, a character start, one character at a time.
size_t FirstInvalidFrom(const unsigned char* text, size_t i, size_t n) {
  while (i < n) {
    if (n - i >= 8 && AllAscii(text + i)) {
      i += 8;
      continue;
    }
    const unsigned char b = text[i];
    if (IsSingleByteChar(b)) {
      ++i;
    } else if (IsSjisLead(b) && n - i > 1 && IsSjisTrail(text[i + 1])) {
      i += 2;
    } else {
      return i;
    }
  }
  return n;
}

}  // namespace

size_t FirstInvalidByte(const unsigned char* text, size_t n) {
  size_t i = 0;
#if defined(VOK_BLOCK_CLASSES)
  // 64 bytes at a time: the trail bytes found from the lead bytes, then
  // any start or trail that may not be one.
  uint64_t carry = 0;
  for (; n - i >= 64; i += 64) {
    if (carry == 0 && AllAscii64(text + i)) continue;
    const BlockClasses c = Classify(text + i);
    const int bad = FirstBad(c, Trails(c.lead, &carry));
    if (bad < 64) return i + bad;  // i - 1 for a lead byte before the block
  }
  if (carry != 0) {
    // The last block's last byte is a lead byte at a character start.
    if (i == n || !IsSjisTrail(text[i])) return i - 1;
    ++i;
  }
#endif
  return FirstInvalidFrom(text, i, n);
}
