#include "sjis/short_scan.h"

#include <cstring>

#include "sjis/debug_check.h"
#include "sjis/sjis_chars.h"

namespace {

// Separators that need no boundaries are matched a machine word at a time.
using Word = uintptr_t;
constexpr uint32_t kWordBytes = sizeof(Word);
constexpr Word kOnes = ~Word{0} / 0xFF;
constexpr Word kHigh = kOnes * 0x80;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);

// The top bit of each byte of the word at p that matches; exact, with no
// carry between bytes.
Word MatchingBytes(const unsigned char* p, ByteSeparator sep) {
  Word x;
  std::memcpy(&x, p, sizeof x);
  x = (x | kOnes * sep.orBits) ^ kOnes * sep.value;
  return ~(((x & ~kHigh) + ~kHigh) | x) & kHigh;
}

uint32_t LowestByte(Word m) {
  if constexpr (sizeof(Word) == 8)
    return static_cast<uint32_t>(__builtin_ctzll(m)) / 8;
  return static_cast<uint32_t>(__builtin_ctz(static_cast<uint32_t>(m))) / 8;
}

// How many bytes MatchingBytes marked: the sum of their bits, summed into
// the top byte by a multiplication (the library is built without POPCNT).
uint32_t BytesIn(Word m) {
  return static_cast<uint32_t>(((m >> 7) * kOnes) >> (8 * (kWordBytes - 1)));
}

// The matches of the last word of text[0, n) (n >= kWordBytes) from i on,
// for the bytes short of a whole word at i; bits in place for a load at
// n - kWordBytes.
Word LastWordFrom(const unsigned char* text, uint32_t n, uint32_t i,
                  ByteSeparator sep) {
  VOK_DCHECK(n >= kWordBytes);
  VOK_DCHECK(i < n && n - i < kWordBytes);
  const uint32_t seen = kWordBytes - (n - i);
  return MatchingBytes(text + (n - kWordBytes), sep) >> (8 * seen)
                                                            << (8 * seen);
}

bool Matches(unsigned char b, ByteSeparator sep) {
  return static_cast<unsigned char>(b | sep.orBits) == sep.value;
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

ByteSeparator ByteSeparatorOf(unsigned char p, int16_t checkType) {
  const unsigned char orBits = checkType == 0 && IsAsciiLetter(p) ? 0x20 : 0;
  return ByteSeparator{orBits, static_cast<unsigned char>(p | orBits),
                       IsSjisTrail(p)};
}

uint32_t CountByteOccurrences(const unsigned char* text, uint32_t n,
                              ByteSeparator sep) {
  VOK_DCHECK(n <= kShortTextLimit);
  uint32_t count = 0;
  if (!sep.boundary) {
    uint32_t i = 0;
    for (; i + kWordBytes <= n; i += kWordBytes)
      count += BytesIn(MatchingBytes(text + i, sep));
    if (i < n && n >= kWordBytes)
      return count + BytesIn(LastWordFrom(text, n, i, sep));
    for (; i < n; ++i) count += Matches(text[i], sep);
    return count;
  }
  for (uint32_t i = 0; i < n;) {
    const bool match = Matches(text[i], sep);
    count += match;
    i += Step(text[i], match);
  }
  return count;
}

bool FindByteField(const unsigned char* text, uint32_t n, ByteSeparator sep,
                   uint32_t number, uint32_t* start, uint32_t* end) {
  VOK_DCHECK(n <= kShortTextLimit);
  VOK_DCHECK(number >= 1);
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
  uint32_t i = 0;
  if (!sep.boundary) {
    for (; i + kWordBytes <= n; i += kWordBytes)
      for (Word m = MatchingBytes(text + i, sep); m != 0; m &= m - 1)
        if (ends(i + LowestByte(m))) return true;
    if (i < n && n >= kWordBytes) {
      const uint32_t at = n - kWordBytes;
      for (Word m = LastWordFrom(text, n, i, sep); m != 0; m &= m - 1)
        if (ends(at + LowestByte(m))) return true;
      i = n;
    }
    for (; i < n; ++i)
      if (Matches(text[i], sep) && ends(i)) return true;
  } else {
    while (i < n) {
      const bool match = Matches(text[i], sep);
      if (match && ends(i)) return true;
      i += Step(text[i], match);
    }
  }
  if (field != number) return false;
  *start = from;
  *end = n;
  return true;
}
