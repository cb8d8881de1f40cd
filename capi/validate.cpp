#include "capi/validate.h"

#include <cstdint>
#include <cstring>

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

}  // namespace

size_t FirstInvalidByte(const unsigned char* text, size_t n) {
  size_t i = 0;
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
