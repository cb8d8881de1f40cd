// The candidate search of the separator scan: the leftmost offset at or
// after `from` where all L bytes of the separator match, exactly or with
// ASCII letters folded. Several kernels give the same answer at different
// speeds; SearchExact and SearchFolded are the portable one.
#pragma once

#include <cstdint>

#include "sjis/sjis_chars.h"

// What the kernels need of a separator, prepared once per scan. A text
// byte b passes the first-byte test when (b | firstOr) == firstValue, and
// likewise for the last byte: the OR is 0x20 for a folded letter, which
// joins exactly its two cases, and 0 for every other byte.
struct CandidateNeedle {
  const unsigned char* P;
  uint32_t L;  // >= 1
  bool folded;
  unsigned char firstOr;
  unsigned char firstValue;
  unsigned char lastOr;
  unsigned char lastValue;
};

void PrepareNeedle(CandidateNeedle* needle, const unsigned char* P, uint32_t L,
                   bool folded);

// True when text[at + 1, at + L - 1) matches the separator's inner bytes;
// the kernels have tested the first and the last byte already.
inline bool InnerBytesMatch(const CandidateNeedle* needle,
                            const unsigned char* text, uint32_t at) {
  const unsigned char* P = needle->P;
  for (uint32_t k = 1; k + 1 < needle->L; ++k) {
    const unsigned char p = P[k];
    const unsigned char t = text[at + k];
    if (t == p) continue;
    if (!needle->folded || !IsAsciiLetter(p) || (t | 0x20) != (p | 0x20))
      return false;
  }
  return true;
}

// True when the whole separator matches at `at` (at + L <= n).
inline bool NeedleMatchesAt(const CandidateNeedle* needle,
                            const unsigned char* text, uint32_t at) {
  return (text[at] | needle->firstOr) == needle->firstValue &&
         (text[at + needle->L - 1] | needle->lastOr) == needle->lastValue &&
         InnerBytesMatch(needle, text, at);
}

// What a kernel learnt past the match it returns, so that dense matches
// cost no new search: bit k of `bits` stands for the start match + 1 + k
// and is set when that start passed the first- and last-byte tests; every
// start up to match + span that has no bit set does not match.
struct CandidateRest {
  uint32_t bits;
  uint32_t span;
};

// A kernel: the leftmost match starting in [from, n - L], or n; fills
// *rest (with nothing, when it returns n). Reads only text[0, n).
using FindCandidateFn = uint32_t (*)(const CandidateNeedle* needle,
                                     const unsigned char* text, uint32_t n,
                                     uint32_t from, CandidateRest* rest);

// For the vector kernels: the match at the lowest set bit of `bits`, the
// filter results of a block of starts from `at` known up to `lastKnown`;
// the higher bits go to *rest.
inline uint32_t TakeLowest(uint32_t at, uint32_t bits, uint32_t lastKnown,
                           CandidateRest* rest) {
  const auto k = static_cast<uint32_t>(__builtin_ctz(bits));
  *rest = CandidateRest{(bits >> k) >> 1, lastKnown - (at + k)};
  return at + k;
}

// SearchExact or SearchFolded: needs SkipTable built for the separator
// (BuildSkipTable, or BuildFoldedSkipTable when folded). Learns nothing
// past the match.
uint32_t FindCandidateScalar(const CandidateNeedle* needle,
                             const unsigned char* text, uint32_t n,
                             uint32_t from, CandidateRest* rest);
// 16 bytes at a time; run only where SearchKernelSupported says so.
uint32_t FindCandidateSse2(const CandidateNeedle* needle,
                           const unsigned char* text, uint32_t n, uint32_t from,
                           CandidateRest* rest);
// 32 bytes at a time; run only where SearchKernelSupported says so.
uint32_t FindCandidateAvx2(const CandidateNeedle* needle,
                           const unsigned char* text, uint32_t n, uint32_t from,
                           CandidateRest* rest);

enum SearchKernel : int {
  SearchKernelAuto = -1,  // the fastest the processor runs
  SearchKernelScalar = 0,
  SearchKernelSse2 = 1,
  SearchKernelAvx2 = 2,
};

// Whether this processor (and its operating system) runs the kernel.
bool SearchKernelSupported(int kernel);

// Makes scans started from now on use `kernel`, or the fastest one again
// for SearchKernelAuto. False, with the choice unchanged, for a kernel the
// processor does not run. For tests and fuzzing; the choice is otherwise
// made once, on the first scan.
bool SelectSearchKernel(int kernel);

// The kernel that scans started now use (chosen on first call).
int ActiveSearchKernel();
FindCandidateFn ActiveSearchFunction();
