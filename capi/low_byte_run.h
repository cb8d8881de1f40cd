// Patterns made of one byte b below 0x40 repeated (a space, two spaces,
// `88`, `--`, LF, `,`). Such a byte is neither a lead nor a trail byte:
// every b starts a character and no pair takes it, so the walk's
// occurrences depend only on the runs of b. In a run that starts at s
// (the byte before it is another) they are s, s + L, s + 2L, ... while
// they fit in the run, whatever came before.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/query.h"

// Whether the query's pattern is of this kind.
inline bool UniformLowByte(const Query& q) {
  const unsigned char b = q.P[0];
  if (b >= 0x40) return false;
  for (uint32_t j = 1; j < q.L; ++j)
    if (q.P[j] != b) return false;
  return true;
}

// The start of the run of b that ends at `at` (at itself when
// text[at - 1] is not b).
size_t RunStartBefore(const unsigned char* text, size_t at, unsigned char b);

// Where LowRunOccurrenceFrom ends: returned in registers, as a caller
// walking one call per occurrence waits for it.
struct LowRunFind {
  size_t at;  // the occurrence (q.n when there is none); else, where to scan on
  bool found;  // false: `at` is a place the walk visits, to scan on from
};

// The walk's first occurrence at or after `from` (<= q.n) of a pattern of
// this kind. Not found after passing over a few runs shorter than the
// pattern (text where b is common and its runs short, which a scan takes
// faster): `at` is then a run's start past `from`, to scan on from.
LowRunFind LowRunOccurrenceFrom(const Query& q, size_t from);
