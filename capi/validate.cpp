#include "capi/validate.h"

#include <cstdint>
#include <cstring>

#include "capi/block_classes.h"
#include "capi/blocks_avx2.h"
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
  size_t from = 0;
#if defined(VOK_BLOCK_CLASSES)
  BlocksRead read{false, 0};
  switch (BlockLoopsInUse()) {
#if defined(VOK_BLOCKS_AVX2)
    case 2:
      read = FirstInvalidInBlocksAvx2(text, n);
      break;
#endif
    case 1:
      read = FirstInvalidInBlocks(text, n);
      break;
    default:
      break;
  }
  if (read.found) return read.at;
  from = read.at;
#endif
  return FirstInvalidFrom(text, from, n);
}
