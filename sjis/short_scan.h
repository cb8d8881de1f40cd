// Short texts cut at a one-byte separator, in one pass over their bytes:
// what a call on one line or one field needs, without a block scan's
// set-up. The same occurrences as the block scan of the separator's kind.
#pragma once

#include <cstdint>

#include "sjis/sjis_chars.h"

// Texts up to this many bytes take the pass; longer ones the block scan.
constexpr uint32_t kShortTextLimit = 64;

// Whether a text of n bytes cut at a separator of L bytes takes the pass.
inline bool TakesShortPass(uint32_t n, uint32_t L) {
  return L == 1 && n <= kShortTextLimit;
}

// A one-byte separator: a text byte b matches when (b | orBits) == value.
// Boundary: matches count only where a character starts.
struct ByteSeparator {
  unsigned char orBits;
  unsigned char value;
  bool boundary;
};

// The one-byte separator p, its letter matched in either case when
// `folds`, classified as ClassifySeparator would classify it. Inline, and
// handed on by reference, so that its bytes are never stored one by one and
// loaded as one word (which stalls the load).
inline ByteSeparator ByteSeparatorOf(unsigned char p, bool folds) {
  const unsigned char orBits = folds && IsAsciiLetter(p) ? 0x20 : 0;
  return ByteSeparator{orBits, static_cast<unsigned char>(p | orBits),
                       IsSjisTrail(p)};
}

// The occurrences in text[0, n).
uint32_t CountByteOccurrences(const unsigned char* text, uint32_t n,
                              const ByteSeparator& sep);

// Where field `number` (>= 1) lies: true with [*start, *end) when the
// text has that many fields.
bool FindByteField(const unsigned char* text, uint32_t n,
                   const ByteSeparator& sep, uint32_t number, uint32_t* start,
                   uint32_t* end);
