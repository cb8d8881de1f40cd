/*
 * Precomputes the first- and last-byte tests that let a search discard most starts cheaply.
 */
#include "sjis/find_candidate.h"
#include "sjis/sjis_chars.h"

// L must be at least 1. Folded 'A' (0x41) gives 0x20 and 0x61, so (b | 0x20) == 0x61 accepts 'A'
// and 'a'.
void PrepareNeedle(CandidateNeedle* needle, const unsigned char* P, uint32_t L,
                   bool folded) {
  const unsigned char first = P[0];
  const unsigned char last = P[L - 1];
  const unsigned char firstOr = folded && IsAsciiLetter(first) ? 0x20 : 0;
  const unsigned char lastOr = folded && IsAsciiLetter(last) ? 0x20 : 0;
  *needle = CandidateNeedle{P,
                            L,
                            folded,
                            firstOr,
                            static_cast<unsigned char>(first | firstOr),
                            lastOr,
                            static_cast<unsigned char>(last | lastOr)};
}
