#include "sjis/short_scan.h"

#include "sjis/debug_check.h"
#include "sjis/sjis_chars.h"

namespace {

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
    for (uint32_t i = 0; i < n; ++i) count += Matches(text[i], sep);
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
  for (uint32_t i = 0; i < n;) {
    const bool match = Matches(text[i], sep);
    if (match) {
      if (field == number) {
        *start = from;
        *end = i;
        return true;
      }
      ++field;
      from = i + 1;
    }
    i += sep.boundary ? Step(text[i], match) : 1;
  }
  if (field != number) return false;
  *start = from;
  *end = n;
  return true;
}
