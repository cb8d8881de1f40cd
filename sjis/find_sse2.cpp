// The candidate search 16 bytes at a time. Only this file's functions use
// SSE2 (by attribute, not by a file-wide flag, so that no inline function
// shared with other files is ever compiled for it); the 32-bit build calls
// them only after cpuid has said yes.
#include "sjis/find_candidate.h"

#if defined(__i386__) || defined(__x86_64__)
#include <emmintrin.h>

#define VOK_SSE2 __attribute__((target("sse2")))

namespace {

constexpr uint32_t kWidth = 16;

uint32_t Miss(uint32_t n, CandidateRest* rest) {
  *rest = CandidateRest{0, 0};
  return n;
}

// Bit k set where text[at + k] passes (b | orBits) == value; reads
// text[at, at + 16).
VOK_SSE2 inline uint32_t Passing(const unsigned char* text, uint32_t at,
                                 __m128i orBits, __m128i value) {
  const __m128i bytes =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, orBits), value)));
}

VOK_SSE2 uint32_t FindByte(const CandidateNeedle* needle,
                           const unsigned char* text, uint32_t n, uint32_t from,
                           CandidateRest* rest) {
  const __m128i orBits = _mm_set1_epi8(static_cast<char>(needle->firstOr));
  const __m128i value = _mm_set1_epi8(static_cast<char>(needle->firstValue));
  uint32_t at = from;
  while (n - at >= 2 * kWidth) {
    const uint32_t bits = Passing(text, at, orBits, value) |
                          (Passing(text, at + kWidth, orBits, value) << kWidth);
    if (bits != 0) return TakeLowest(at, bits, at + 2 * kWidth - 1, rest);
    at += 2 * kWidth;
  }
  if (n - at >= kWidth) {
    const uint32_t bits = Passing(text, at, orBits, value);
    if (bits != 0) return TakeLowest(at, bits, at + kWidth - 1, rest);
    at += kWidth;
  }
  if (at == n) return Miss(n, rest);
  if (n >= kWidth) {
    // One last load that ends with the text; the starts before `at`,
    // searched already, are shifted out.
    const uint32_t base = n - kWidth;
    const uint32_t bits = Passing(text, base, orBits, value) >> (at - base);
    return bits != 0 ? TakeLowest(at, bits, n - 1, rest) : Miss(n, rest);
  }
  for (; at < n; ++at) {
    if ((text[at] | needle->firstOr) == needle->firstValue) {
      *rest = CandidateRest{0, 0};
      return at;
    }
  }
  return Miss(n, rest);
}

// Bit k set where the start at + k passes the first- and the last-byte
// test; reads text[at, at + L + 15).
VOK_SSE2 inline uint32_t Block(const unsigned char* text, uint32_t at,
                               uint32_t L, __m128i firstOr, __m128i first,
                               __m128i lastOr, __m128i last) {
  return Passing(text, at, firstOr, first) &
         Passing(text, at + L - 1, lastOr, last);
}

// Starts whose first and last bytes pass; the lowest that matches whole.
VOK_SSE2 uint32_t FindLonger(const CandidateNeedle* needle,
                             const unsigned char* text, uint32_t n,
                             uint32_t from, CandidateRest* rest) {
  const uint32_t L = needle->L;
  if (L > n || from > n - L) return Miss(n, rest);
  const uint32_t lastStart = n - L;
  const __m128i firstOr = _mm_set1_epi8(static_cast<char>(needle->firstOr));
  const __m128i first = _mm_set1_epi8(static_cast<char>(needle->firstValue));
  const __m128i lastOr = _mm_set1_epi8(static_cast<char>(needle->lastOr));
  const __m128i last = _mm_set1_epi8(static_cast<char>(needle->lastValue));
  uint32_t at = from;
  // Two blocks of 16 starts at a time, so that dense matches are handed
  // out 32 at a time; the last-byte loads end at at + L + 31 <= n.
  while (at <= lastStart && lastStart - at >= 2 * kWidth - 1) {
    uint32_t bits =
        Block(text, at, L, firstOr, first, lastOr, last) |
        (Block(text, at + kWidth, L, firstOr, first, lastOr, last) << kWidth);
    for (; bits != 0; bits &= bits - 1) {
      const uint32_t start = at + static_cast<uint32_t>(__builtin_ctz(bits));
      if (InnerBytesMatch(needle, text, start)) {
        return TakeLowest(at, bits, at + 2 * kWidth - 1, rest);
      }
    }
    at += 2 * kWidth;
  }
  // A block tests 16 starts; its last-byte load ends at at + L + 15 <= n.
  while (at <= lastStart && lastStart - at >= kWidth - 1) {
    uint32_t bits = Block(text, at, L, firstOr, first, lastOr, last);
    for (; bits != 0; bits &= bits - 1) {
      const uint32_t start = at + static_cast<uint32_t>(__builtin_ctz(bits));
      if (InnerBytesMatch(needle, text, start)) {
        return TakeLowest(at, bits, at + kWidth - 1, rest);
      }
    }
    at += kWidth;
  }
  if (at > lastStart) return Miss(n, rest);
  if (lastStart >= kWidth - 1) {
    // The last 16 starts, shifted so that only those from `at` on count.
    const uint32_t base = lastStart - (kWidth - 1);
    uint32_t bits =
        Block(text, base, L, firstOr, first, lastOr, last) >> (at - base);
    for (; bits != 0; bits &= bits - 1) {
      const uint32_t start = at + static_cast<uint32_t>(__builtin_ctz(bits));
      if (InnerBytesMatch(needle, text, start)) {
        return TakeLowest(at, bits, lastStart, rest);
      }
    }
    return Miss(n, rest);
  }
  for (; at <= lastStart; ++at) {
    if (NeedleMatchesAt(needle, text, at)) {
      *rest = CandidateRest{0, 0};
      return at;
    }
  }
  return Miss(n, rest);
}

}  // namespace

uint32_t FindCandidateSse2(const CandidateNeedle* needle,
                           const unsigned char* text, uint32_t n, uint32_t from,
                           CandidateRest* rest) {
  return needle->L == 1 ? FindByte(needle, text, n, from, rest)
                        : FindLonger(needle, text, n, from, rest);
}

#else

// Without x86 vectors the kernel is never selected; it answers all the same.
uint32_t FindCandidateSse2(const CandidateNeedle* needle,
                           const unsigned char* text, uint32_t n, uint32_t from,
                           CandidateRest* rest) {
  return FindCandidateScalar(needle, text, n, from, rest);
}

#endif
