// The scan that yields, in order and never overlapping, the occurrences of
// a separator that its kind accepts. Every text operation drives one.
#pragma once

#include <cstdint>

#include "sjis/find_candidate.h"
#include "sjis/sep_kind.h"

struct SeparatorScan {
  SepKind kind;
  const unsigned char* text;  // the source, n bytes
  uint32_t n;
  const unsigned char* P;  // the separator, L bytes (L >= 1)
  uint32_t L;
  uint32_t from;    // where the next search starts
  uint32_t cursor;  // the character-boundary walk; only moves forward
  // Kind SepFoldVerify: the upper-cased separator, and room for an
  // upper-cased candidate.
  unsigned char* patternUpper;
  unsigned char* candidateUpper;
  // The candidate search: the separator prepared for the kernels, and the
  // kernel chosen when the scan started.
  CandidateNeedle needle;
  FindCandidateFn find;
  // What the kernel learnt past its last match, at restBase = match + 1.
  uint32_t restBase;
  CandidateRest rest;
};

// Starts a scan over text[0, n) and fills SkipTable for the separator,
// unless `tableFilled` says an exact kind's table is already in place.
// False when the heap refuses a working buffer of SepFoldVerify; the scan
// then holds nothing and yields nothing.
bool StartSeparatorScan(SeparatorScan* scan, SepKind kind,
                        const unsigned char* text, uint32_t n,
                        const unsigned char* P, uint32_t L, bool tableFilled);

// The next accepted occurrence's offset in *hit; false at the end, when
// the scan also releases what it holds.
bool NextOccurrence(SeparatorScan* scan, uint32_t* hit);

// Releases what the scan holds; for a caller that stops early. Harmless on
// an ended scan.
void StopSeparatorScan(SeparatorScan* scan);
