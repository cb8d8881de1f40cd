#include "sjis/short_scan.h"

#include <cstring>

#include "sjis/debug_check.h"
#include "sjis/scan_kernels.h"
#include "sjis/sjis_chars.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define VOK_SHORT_SSE2
#endif

namespace {

static_assert(kShortTextLimit <= 64, "one bit per byte in a uint64_t");

// Separators that need no boundaries are matched a machine word at a time
// where the vector form is not used.
using Word = uintptr_t;
constexpr uint32_t kWordBytes = sizeof(Word);
constexpr Word kOnes = ~Word{0} / 0xFF;
constexpr Word kHigh = kOnes * 0x80;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

// The top bit of each byte of the word at p that matches; exact, with no
// carry between bytes.
Word MatchingBytes(const unsigned char* p, const ByteSeparator& sep) {
  Word x;
  std::memcpy(&x, p, sizeof x);
  x = (x | kOnes * sep.orBits) ^ kOnes * sep.value;
  return ~(((x & ~kHigh) + ~kHigh) | x) & kHigh;
}

// The top bits of m's bytes gathered into its lowest kWordBytes bits, in
// byte order: the multiplication moves byte j's bit to bit j of the top
// byte, with no carries, as each product lands on a bit of its own.
uint64_t GatheredBits(Word m) {
  if constexpr (sizeof(Word) == 8)
    return ((m >> 7) * static_cast<Word>(0x0102040810204080u)) >> 56;
  return static_cast<uint32_t>(((m >> 7) * Word{0x10204080u}) >> 28);
}

bool Matches(unsigned char b, const ByteSeparator& sep) {
  return static_cast<unsigned char>(b | sep.orBits) == sep.value;
}

// Bit i set where text[i] matches, for i < n.
uint64_t MatchBitsByWords(const unsigned char* text, uint32_t n,
                          const ByteSeparator& sep) {
  uint64_t bits = 0;
  uint32_t i = 0;
  for (; i + kWordBytes <= n; i += kWordBytes)
    bits |= GatheredBits(MatchingBytes(text + i, sep)) << i;
  if (i < n && n >= kWordBytes)  // the last word overlaps the one before
    return bits | GatheredBits(MatchingBytes(text + (n - kWordBytes), sep))
                      << (n - kWordBytes);
  for (; i < n; ++i) bits |= uint64_t{Matches(text[i], sep)} << i;
  return bits;
}

#ifdef VOK_SHORT_SSE2
__attribute__((target("sse2"))) uint64_t BitsAt(const unsigned char* p,
                                                __m128i orBits, __m128i value) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(x, orBits), value)));
}

// The same 16 bytes at a time, for 16 <= n <= 64: four loads, the later
// ones moved back to end at the text's end, where they overlap.
__attribute__((target("sse2"))) uint64_t MatchBitsByVectors(
    const unsigned char* text, uint32_t n, const ByteSeparator& sep) {
  VOK_DCHECK(n >= 16);
  VOK_DCHECK(n <= 64);
  const __m128i orBits = _mm_set1_epi8(static_cast<char>(sep.orBits));
  const __m128i value = _mm_set1_epi8(static_cast<char>(sep.value));
  const uint32_t last = n - 16;
  const uint32_t second = last < 16 ? last : 16;
  const uint32_t third = last < 32 ? last : 32;
  return BitsAt(text, orBits, value) |
         BitsAt(text + second, orBits, value) << second |
         BitsAt(text + third, orBits, value) << third |
         BitsAt(text + last, orBits, value) << last;
}
#endif

// Bit i set where text[i] matches a separator that needs no boundaries.
// Forcing the scalar kernel keeps the word form, so that both are tested.
uint64_t MatchBits(const unsigned char* text, uint32_t n,
                   const ByteSeparator& sep) {
  VOK_DCHECK(n <= kShortTextLimit);
#ifdef VOK_SHORT_SSE2
  if (n >= 16 && ActiveSearchKernel() != SearchKernelScalar)
    return MatchBitsByVectors(text, n, sep);
#endif
  return MatchBitsByWords(text, n, sep);
}

// The set bits of m, summed in place (the library is built without
// POPCNT, and the C runtime's count is a call away).
uint32_t BitCount(uint64_t m) {
  m -= (m >> 1) & 0x5555555555555555u;
  m = (m & 0x3333333333333333u) + ((m >> 2) & 0x3333333333333333u);
  m = (m + (m >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<uint32_t>((m * 0x0101010101010101u) >> 56);
}

uint32_t LowestBitOf(uint64_t m) {
  VOK_DCHECK(m != 0);
  return static_cast<uint32_t>(__builtin_ctzll(m));
}

// The offset after the one at i in a walk over character starts: a match
// ends where it began (even a lone lead byte, after which the walk starts
// anew), a lead byte pairs with the next one. A lead byte followed by a
// byte outside the trail class steps over that byte too, which never
// matches a separator that checks boundaries.
uint32_t Step(unsigned char b, bool match) {
  return 1 + static_cast<uint32_t>(!match && IsSjisLead(b));
}

}  // namespace

uint32_t CountByteOccurrences(const unsigned char* text, uint32_t n,
                              const ByteSeparator& sep) {
  VOK_DCHECK(n <= kShortTextLimit);
  if (!sep.boundary) return BitCount(MatchBits(text, n, sep));
  uint32_t count = 0;
  for (uint32_t i = 0; i < n;) {
    const bool match = Matches(text[i], sep);
    count += match;
    i += Step(text[i], match);
  }
  return count;
}

bool FindByteField(const unsigned char* text, uint32_t n,
                   const ByteSeparator& sep, uint32_t number, uint32_t* start,
                   uint32_t* end) {
  VOK_DCHECK(n <= kShortTextLimit);
  VOK_DCHECK(number >= 1);
  if (!sep.boundary) {
    // Field k runs from after the (k - 1)-th match to the k-th, or to n.
    uint64_t bits = MatchBits(text, n, sep);
    uint32_t from = 0;
    for (uint32_t field = 1; field < number; ++field) {
      if (bits == 0) return false;
      from = LowestBitOf(bits) + 1;
      bits &= bits - 1;
    }
    *start = from;
    *end = bits == 0 ? n : LowestBitOf(bits);
    return true;
  }
  uint32_t field = 1;
  uint32_t from = 0;
  // Takes the match at `at`: true when it ends the field wanted.
  const auto ends = [&](uint32_t at) {
    if (field == number) {
      *start = from;
      *end = at;
      return true;
    }
    ++field;
    from = at + 1;
    return false;
  };
  for (uint32_t i = 0; i < n;) {
    const bool match = Matches(text[i], sep);
    if (match && ends(i)) return true;
    i += Step(text[i], match);
  }
  if (field != number) return false;
  *start = from;
  *end = n;
  return true;
}
