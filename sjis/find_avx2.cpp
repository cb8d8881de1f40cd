// The candidate search 32 bytes at a time. Only this file's functions use
// AVX2 (by attribute, not by a file-wide flag, so that no inline function
// shared with other files is ever compiled for it); they are called only
// after cpuid and xgetbv have said yes.
#include "sjis/find_candidate.h"

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>

#define VOK_AVX2 __attribute__((target("avx2")))

namespace {

constexpr uint32_t kWidth = 32;

uint32_t Miss(uint32_t n, CandidateRest* rest) {
  *rest = CandidateRest{0, 0};
  return n;
}

// Bit k set where text[at + k] passes (b | orBits) == value; reads
// text[at, at + 32).
VOK_AVX2 inline uint32_t Passing(const unsigned char* text, uint32_t at,
                                 __m256i orBits, __m256i value) {
  const __m256i bytes =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
  return static_cast<uint32_t>(_mm256_movemask_epi8(
      _mm256_cmpeq_epi8(_mm256_or_si256(bytes, orBits), value)));
}

VOK_AVX2 uint32_t FindByte(const CandidateNeedle* needle,
                           const unsigned char* text, uint32_t n, uint32_t from,
                           CandidateRest* rest) {
  const __m256i orBits = _mm256_set1_epi8(static_cast<char>(needle->firstOr));
  const __m256i value = _mm256_set1_epi8(static_cast<char>(needle->firstValue));
  uint32_t at = from;
  while (n - at >= 2 * kWidth) {
    const uint32_t low = Passing(text, at, orBits, value);
    const uint32_t high = Passing(text, at + kWidth, orBits, value);
    if ((low | high) != 0) {
      return low != 0
                 ? TakeLowest(at, low, at + kWidth - 1, rest)
                 : TakeLowest(at + kWidth, high, at + 2 * kWidth - 1, rest);
    }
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
// test; reads text[at, at + L + 31).
VOK_AVX2 inline uint32_t Block(const unsigned char* text, uint32_t at,
                               uint32_t L, __m256i firstOr, __m256i first,
                               __m256i lastOr, __m256i last) {
  return Passing(text, at, firstOr, first) &
         Passing(text, at + L - 1, lastOr, last);
}

// Starts whose first and last bytes pass; the lowest that matches whole.
VOK_AVX2 uint32_t FindLonger(const CandidateNeedle* needle,
                             const unsigned char* text, uint32_t n,
                             uint32_t from, CandidateRest* rest) {
  const uint32_t L = needle->L;
  if (L > n || from > n - L) return Miss(n, rest);
  const uint32_t lastStart = n - L;
  const __m256i firstOr = _mm256_set1_epi8(static_cast<char>(needle->firstOr));
  const __m256i first = _mm256_set1_epi8(static_cast<char>(needle->firstValue));
  const __m256i lastOr = _mm256_set1_epi8(static_cast<char>(needle->lastOr));
  const __m256i last = _mm256_set1_epi8(static_cast<char>(needle->lastValue));
  uint32_t at = from;
  // A block tests 32 starts; its last-byte load ends at at + L + 31 <= n.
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
    // The last 32 starts, shifted so that only those from `at` on count.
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

uint32_t FindCandidateAvx2(const CandidateNeedle* needle,
                           const unsigned char* text, uint32_t n, uint32_t from,
                           CandidateRest* rest) {
  return needle->L == 1 ? FindByte(needle, text, n, from, rest)
                        : FindLonger(needle, text, n, from, rest);
}

#else

// Without x86 vectors the kernel is never selected; it answers all the same.
uint32_t FindCandidateAvx2(const CandidateNeedle* needle,
                           const unsigned char* text, uint32_t n, uint32_t from,
                           CandidateRest* rest) {
  return FindCandidateScalar(needle, text, n, from, rest);
}

#endif
