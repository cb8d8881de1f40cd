#include "capi/validate.h"

#include <cstdint>
#include <cstring>

#include "sjis/sjis_chars.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
bool AllAscii64(const unsigned char* p) {
  const auto load = [p](int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
  };
  return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(load(0), load(1)),
                                        _mm_or_si128(load(2), load(3)))) == 0;
}

// One bit for each of 64 bytes: lead bytes, bytes that cannot start a
// character (0x80, 0xA0, 0xFD-0xFF), bytes that cannot be a trail byte
// (0x00-0x3F, 0x7F, 0xFD-0xFF).
struct BlockClasses {
  uint64_t lead = 0, badStart = 0, badTrail = 0;
};

BlockClasses Classify(const unsigned char* p) {
  BlockClasses c;
  const auto s = [](int v) { return _mm_set1_epi8(static_cast<char>(v)); };
  for (int k = 0; k < 4; ++k) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    // Signed, 0x80 as -128: a range of bytes is a range of these.
    const __m128i x = _mm_xor_si128(v, s(0x80));
    const auto in = [&](int lo, int hi) {  // lo <= byte <= hi
      return _mm_and_si128(_mm_cmpgt_epi8(x, s((lo ^ 0x80) - 1)),
                           _mm_cmpgt_epi8(s((hi ^ 0x80) + 1), x));
    };
    const __m128i high = _mm_cmpgt_epi8(x, s(0xFC ^ 0x80));
    const __m128i lead = _mm_or_si128(in(0x81, 0x9F), in(0xE0, 0xFC));
    const __m128i badStart = _mm_or_si128(
        high,
        _mm_or_si128(_mm_cmpeq_epi8(v, s(0x80)), _mm_cmpeq_epi8(v, s(0xA0))));
    const __m128i badTrail =
        _mm_or_si128(high, _mm_or_si128(_mm_cmpgt_epi8(s(0x40 ^ 0x80), x),
                                        _mm_cmpeq_epi8(v, s(0x7F))));
    const auto bits = [](__m128i m) {
      return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
    };
    c.lead |= bits(lead) << (16 * k);
    c.badStart |= bits(badStart) << (16 * k);
    c.badTrail |= bits(badTrail) << (16 * k);
  }
  return c;
}

// The trail bytes of a block whose lead bytes are `lead`: a lead byte at a
// character start makes the next byte its trail, so in a run of lead bytes
// every other one is a trail. `carry` says whether the block's first byte
// is a trail (of the last block's last byte), and is set for the next.
uint64_t Trails(uint64_t lead, uint64_t* carry) {
  constexpr uint64_t kEven = 0x5555555555555555u;
  lead &= ~*carry;
  const uint64_t follows = lead << 1 | *carry;
  const uint64_t oddStarts = lead & ~kEven & ~follows;
  uint64_t evenRuns;
  *carry = __builtin_add_overflow(oddStarts, lead, &evenRuns) ? 1 : 0;
  return (kEven ^ evenRuns << 1) & follows;
}
#endif

}  // namespace

size_t FirstInvalidByte(const unsigned char* text, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  // 64 bytes at a time: the character starts found from the lead bytes,
  // then any start or trail that may not be one.
  uint64_t carry = 0;
  while (n - i >= 64) {
    if (carry == 0 && AllAscii64(text + i)) {
      i += 64;
      continue;
    }
    const BlockClasses c = Classify(text + i);
    if ((c.lead | c.badStart | carry) != 0) {
      const uint64_t trails = Trails(c.lead, &carry);
      const uint64_t bad = (~trails & c.badStart) | (trails & c.badTrail);
      if (bad != 0) {
        const auto at = static_cast<size_t>(__builtin_ctzll(bad));
        // A trail byte that is none: its lead byte starts no character.
        return (trails >> at & 1) != 0 ? i + at - 1 : i + at;
      }
    }
    i += 64;
  }
  if (carry != 0) {
    // The last block's last byte is a lead byte at a character start.
    if (i == n || !IsSjisTrail(text[i])) return i - 1;
    ++i;
  }
#endif
  return FirstInvalidFrom(text, i, n);
}
