// One search of the C library: a text of any size, a pattern and the
// comparison, with the longest piece of the text that one scan of the
// engine takes (the engine's offsets are 32-bit).
#pragma once

#include <cstddef>
#include <cstdint>

struct Query {
  const unsigned char* text;  // n bytes (any n)
  size_t n;
  const unsigned char* P;  // the pattern, 1 <= L <= kLongestPattern
  uint32_t L;
  bool folds;         // single-byte letters match in either case
  size_t pieceLimit;  // at least 2 * L and at most kLongestPiece
};

// The longest piece one scan takes: well inside the engine's 32-bit
// offsets, with room for its end-of-block arithmetic.
constexpr size_t kLongestPiece = size_t{1} << 31;
// What the library's own calls cut a long text into.
constexpr size_t kPieceBytes = size_t{1} << 30;
// A piece holds at least two occurrences' worth of bytes, so longer
// patterns cannot be searched for in a text longer than a piece.
constexpr size_t kLongestPattern = kLongestPiece / 2;
static_assert(kPieceBytes <= kLongestPiece);

// The piece limit for a pattern of L bytes, from a wished one.
// Both are at most kLongestPiece: wished is kPieceBytes or, in tests, less,
// and L at most kLongestPattern.
constexpr size_t PieceLimitFor(size_t wished, uint32_t L) {
  const size_t least = size_t{2} * L;
  return wished < least ? least : wished;
}
