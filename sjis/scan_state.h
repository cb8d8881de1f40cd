// The state of one separator scan, shared by the block kernels and the
// code that starts them. Plain data and declarations only: the kernels of
// every instruction set include it, and nothing here may be compiled for
// one of them.
#pragma once

#include <cstdint>

#include "sjis/scan_kind.h"

// The first 64 bytes of a separator with the letter bits that fold set
// (value), and those bits (orBits), zero past the separator's end: a text
// byte t matches when (t | orBits) == value. Kernels compare the first 32,
// or one vector where theirs is wider. Its constructor leaves it unfilled,
// so that a scan that needs none pays for no fill.
struct SeparatorHead {
  SeparatorHead() {}  // NOLINT: deliberately leaves the bytes unset
  unsigned char value[64];
  unsigned char orBits[64];
};

struct ScanState {
  const unsigned char* text;  // the source, n bytes
  uint32_t n;
  const unsigned char* P;  // the separator, L bytes (1 <= L)
  uint32_t L;
  // A start passes the first-byte test when (text byte | firstOr) ==
  // firstValue, likewise for the last byte: the OR is 0x20 for a letter
  // of a folding kind, which joins exactly its two cases, else 0. The
  // middle byte's test of a three-byte separator (secondOr, secondValue,
  // below) is the same.
  unsigned char firstOr, firstValue, lastOr, lastValue;
  bool folds;  // inner letters match in either case
  // Accepted only where a character starts; only for a first byte of the
  // trail class, since any other byte always starts one.
  bool boundary;
  bool verify;  // each hit on a boundary verified (VerifyFoldedHit)
  // Accepted hits depend on the one before: the separator can overlap
  // itself, or ends in a lone lead byte, after which the character walk
  // restarts at the occurrence's end instead of pairing that byte.
  bool sequential;
  bool loneLead;
  bool simple;         // neither sequential nor verified, and L <= 2
  unsigned char kind;  // ScanKindIndex(boundary, simple)
  // Separators of four bytes or more: the first (up to) 64 bytes of the
  // separator, so that a candidate is compared a vector at a time. Left
  // unfilled for shorter ones.
  SeparatorHead head;
  // A verified rule: the upper-cased separator, and room for an
  // upper-cased candidate (L + 1 bytes each).
  unsigned char* patternUpper;
  unsigned char* candidateUpper;

  // Where the scan resumes.
  uint32_t base;  // the next block starts
  // 1 when text[carryAt] follows an odd run of leads. The blocks from
  // carryAt up to base held no candidate and were not classified.
  uint64_t carry;
  uint32_t carryAt;
  uint32_t nextAllowed;  // sequential: the end of the last occurrence
  // Lone lead: the last byte of the last occurrence, which the walk takes
  // as a break between characters; UINT32_MAX when there is none.
  uint32_t leadBreak;
  uint64_t pending;  // accepted starts of block pendingBase not handed out
  uint32_t pendingBase;
  bool done;  // every block has been looked at
  unsigned char secondOr, secondValue;
};

// Where a copying scan writes: the text from `from` on, with each of the
// next occurrences (at most `most`, which is at least 1) replaced by
// with[0, withLength), into out[written, limit). The caller sizes out for
// at least that.
struct ReplaceTarget {
  unsigned char* out;
  uint32_t written;
  uint32_t limit;
  const unsigned char* with;
  uint32_t withLength;
  uint32_t from;  // the first text byte not yet copied
  uint64_t most;
};

// What a kernel offers, each operation once for every scan kind (indexed
// by ScanKindIndex); each resumes where the scan stands.
struct ScanFunctions {
  // The number of accepted occurrences left.
  uint64_t (*count[kScanKinds])(ScanState* scan);
  // Looks for the k-th (k >= 1) occurrence from here: returns how many of
  // the k were found; *last is the offset of the last of them (when any
  // was) and, when all k were, *beforeLast that of the one before it (0
  // for k = 1).
  uint64_t (*nth[kScanKinds])(ScanState* scan, uint64_t k, uint32_t* last,
                              uint32_t* beforeLast);
  // Up to `max` (>= 1) next occurrences into out[], in order; how many.
  uint32_t (*batch[kScanKinds])(ScanState* scan, uint32_t* out, uint32_t max);
  // The same as 64-bit offsets, each plus `base`.
  uint32_t (*batchAt[kScanKinds])(ScanState* scan, uint64_t* out, uint32_t max,
                                  uint64_t base);
  // Copies the text through its end into the target, replacing the next
  // occurrences; how many it replaced. The scan is over then.
  uint64_t (*replace[kScanKinds])(ScanState* scan, ReplaceTarget* target);
};

// A verified rule: the upper-cased candidate at `at` equals the
// upper-cased separator, so double-byte characters match byte for byte.
bool VerifyFoldedHit(const ScanState* scan, uint32_t at);
