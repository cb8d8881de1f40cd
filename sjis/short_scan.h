// Short texts cut at a one-byte separator, in one pass over their bytes:
// what a call on one line or one field needs, without a block scan's
// set-up. The same occurrences as the block scan of the separator's kind.
#pragma once

#include <cstdint>

// Texts up to this many bytes take the pass; longer ones the block scan.
constexpr uint32_t kShortTextLimit = 64;

// A one-byte separator: a text byte b matches when (b | orBits) == value.
// Boundary: matches count only where a character starts.
struct ByteSeparator {
  unsigned char orBits;
  unsigned char value;
  bool boundary;
};

// The one-byte separator p under comparison mode `checkType`, classified
// as ClassifySeparator would classify it.
ByteSeparator ByteSeparatorOf(unsigned char p, int16_t checkType);

// The occurrences in text[0, n).
uint32_t CountByteOccurrences(const unsigned char* text, uint32_t n,
                              ByteSeparator sep);

// Where field `number` (>= 1) lies: true with [*start, *end) when the
// text has that many fields.
bool FindByteField(const unsigned char* text, uint32_t n, ByteSeparator sep,
                   uint32_t number, uint32_t* start, uint32_t* end);
