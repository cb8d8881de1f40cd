// How a separator (or the old string of a replacement) is searched for.
#pragma once

#include <cstdint>

enum SepKind : int {
  SepPlain = 0,        // exact bytes, anywhere
  SepExact = 1,        // exact bytes, on character boundaries
  SepFoldInner = 2,    // letters folded, on boundaries; first byte no letter
  SepFoldLetters = 3,  // letters folded, on boundaries; letters only
  SepFoldLead = 4,     // letters folded, on boundaries; letter first
  SepFoldVerify = 5,   // folded, on boundaries, every hit verified so that
                       // double-byte characters match exactly
};

constexpr bool KindFolds(SepKind kind) { return kind >= SepFoldInner; }

// Kind of the separator P of L bytes (L >= 1) under comparison mode
// `checkType`: any mode but 0 compares every byte exactly.
SepKind ClassifySeparator(const unsigned char* P, uint32_t L,
                          int16_t checkType);
