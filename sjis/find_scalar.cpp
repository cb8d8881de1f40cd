/*
 * Searches only the tail at `from` and turns the result back into a whole-text offset.
 */
#include "sjis/find_candidate.h"
#include "sjis/search.h"

uint32_t FindCandidateScalar(const CandidateNeedle* needle,
                             const unsigned char* text, uint32_t n,
                             uint32_t from, CandidateRest* rest) {
  *rest = CandidateRest{0, 0};
  const uint32_t left = n - from;
  const uint32_t found =
      needle->folded ? SearchFolded(text + from, needle->P, left, needle->L)
                     : SearchExact(text + from, needle->P, left, needle->L);
  // A miss must arrive as found == left, making this sum n.
  return from + found;
}
