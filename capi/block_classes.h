// The classes of 64 bytes at a time, one bit a byte, and the trail bytes
// they imply: what vok_validate and vok_inspect read a text by, where the
// processor has SSE2 (every 64-bit x86; elsewhere they read it a character
// at a time). capi/blocks_avx2.cpp builds the same loops for AVX2.
//
// Everything here has internal linkage: each file gets its own copy, built
// for its own instruction set, and no copy built for AVX2 can stand in for
// another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sjis/sjis_chars.h"

#if defined(__SSE2__)
#include <immintrin.h>

#define VOK_BLOCK_CLASSES 1

// What the block loop of vok_validate found: the first invalid byte (found)
// or where a reading a character at a time goes on (a character start).
struct BlocksRead {
  bool found;
  size_t at;
};

namespace {
inline bool AllAscii64(const unsigned char* p) {
  const auto load = [p](int k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
  };
  return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(load(0), load(1)),
                                        _mm_or_si128(load(2), load(3)))) == 0;
}

// Lead bytes; bytes that cannot start a character (0x80, 0xA0,
// 0xFD-0xFF); bytes that cannot be a trail byte (0x00-0x3F, 0x7F,
// 0xFD-0xFF); bytes >= 0x80; half-width kana (0xA1-0xDF).
struct BlockClasses {
  uint64_t lead = 0, badStart = 0, badTrail = 0, high = 0, kana = 0;
};

#if defined(__AVX2__)
// 32 bytes a vector.
inline BlockClasses ClassifyBy32(const unsigned char* p) {
  BlockClasses c;
  const auto s = [](int v) { return _mm256_set1_epi8(static_cast<char>(v)); };
  for (int k = 0; k < 2; ++k) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * k));
    const __m256i x = _mm256_xor_si256(v, s(0x80));
    const auto in = [&](int lo, int hi) {  // lo <= byte <= hi
      return _mm256_and_si256(_mm256_cmpgt_epi8(x, s((lo ^ 0x80) - 1)),
                              _mm256_cmpgt_epi8(s((hi ^ 0x80) + 1), x));
    };
    const __m256i top = _mm256_cmpgt_epi8(x, s(0xFC ^ 0x80));
    const __m256i lead = _mm256_or_si256(in(0x81, 0x9F), in(0xE0, 0xFC));
    const __m256i badStart =
        _mm256_or_si256(top, _mm256_or_si256(_mm256_cmpeq_epi8(v, s(0x80)),
                                             _mm256_cmpeq_epi8(v, s(0xA0))));
    const __m256i badTrail = _mm256_or_si256(
        top, _mm256_or_si256(_mm256_cmpgt_epi8(s(0x40 ^ 0x80), x),
                             _mm256_cmpeq_epi8(v, s(0x7F))));
    const auto bits = [](__m256i m) {
      return static_cast<uint64_t>(
          static_cast<uint32_t>(_mm256_movemask_epi8(m)));
    };
    c.lead |= bits(lead) << (32 * k);
    c.badStart |= bits(badStart) << (32 * k);
    c.badTrail |= bits(badTrail) << (32 * k);
    c.high |= bits(v) << (32 * k);
    c.kana |= bits(in(0xA1, 0xDF)) << (32 * k);
  }
  return c;
}
#else
// 16 bytes a vector.
inline BlockClasses ClassifyBy16(const unsigned char* p) {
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
    const __m128i top = _mm_cmpgt_epi8(x, s(0xFC ^ 0x80));
    const __m128i lead = _mm_or_si128(in(0x81, 0x9F), in(0xE0, 0xFC));
    const __m128i badStart = _mm_or_si128(
        top,
        _mm_or_si128(_mm_cmpeq_epi8(v, s(0x80)), _mm_cmpeq_epi8(v, s(0xA0))));
    const __m128i badTrail =
        _mm_or_si128(top, _mm_or_si128(_mm_cmpgt_epi8(s(0x40 ^ 0x80), x),
                                       _mm_cmpeq_epi8(v, s(0x7F))));
    const auto bits = [](__m128i m) {
      return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
    };
    c.lead |= bits(lead) << (16 * k);
    c.badStart |= bits(badStart) << (16 * k);
    c.badTrail |= bits(badTrail) << (16 * k);
    c.high |= bits(v) << (16 * k);
    c.kana |= bits(in(0xA1, 0xDF)) << (16 * k);
  }
  return c;
}
#endif

// The classes by the widest vectors of this file's instruction set. Each
// variant has a name of its own: coverage tools merge the copies of a
// function by name, and one name at two lines breaks them.
inline BlockClasses Classify(const unsigned char* p) {
#if defined(__AVX2__)
  return ClassifyBy32(p);
#else
  return ClassifyBy16(p);
#endif
}

// The trail bytes of a block whose lead bytes are `lead`: a lead byte at a
// character start makes the next byte its trail, so in a run of lead bytes
// every other one is a trail. `carry` says whether the block's first byte
// is a trail (of the last block's last byte), and is set for the next.
inline uint64_t Trails(uint64_t lead, uint64_t* carry) {
  constexpr uint64_t kEven = 0x5555555555555555u;
  lead &= ~*carry;
  const uint64_t follows = lead << 1 | *carry;
  const uint64_t oddStarts = lead & ~kEven & ~follows;
  uint64_t evenRuns;
  *carry = __builtin_add_overflow(oddStarts, lead, &evenRuns) ? 1 : 0;
  return (kEven ^ evenRuns << 1) & follows;
}

// The first character start of a block that is no character, or a trail
// byte that is none (then its lead byte is the answer): its offset in the
// block, from -1; 64 for none.
inline int FirstBad(const BlockClasses& c, uint64_t trails) {
  const uint64_t bad = (~trails & c.badStart) | (trails & c.badTrail);
  if (bad == 0) return 64;
  const int at = __builtin_ctzll(bad);
  return (trails >> at & 1) != 0 ? at - 1 : at;
}

// 64 bytes at a time: the trail bytes found from the lead bytes, then any
// start or trail that may not be one.
inline BlocksRead FirstInvalidInBlocks(const unsigned char* text, size_t n) {
  size_t i = 0;
  uint64_t carry = 0;
  for (; n - i >= 64; i += 64) {
    // Every block is classified, ASCII too: a test for an ASCII block
    // first ran this loop at 0.4 times memcpy on mixed and kanji text,
    // against about 1x without it (and halved it on ASCII alone, from 2x).
    const BlockClasses c = Classify(text + i);
    const int bad = FirstBad(c, Trails(c.lead, &carry));
    // i - 1 for a lead byte before the block.
    if (bad < 64) return {true, i + bad};
  }
  if (carry != 0) {
    // The last block's last byte is a lead byte at a character start.
    if (i == n || !IsSjisTrail(text[i])) return {true, i - 1};
    ++i;
  }
  return {false, i};
}

}  // namespace
#endif
