// The counting of vok_inspect: a pair, the characters a character at a
// time (capi/inspect.cpp) and blocks of 64 bytes at a time, for each
// instruction set that includes this (internal linkage, as in
// capi/block_classes.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/block_classes.h"
#include "capi/cp932_tables.h"
#include "include/vokstr.h"

// The characters that start from i, a character start, before `end`, one
// at a time; returns where the next one starts.
size_t CountChars(vok_inspection* r, const unsigned char* text, size_t i,
                  size_t end, size_t n);

namespace {

// Sets *first to `at` unless an earlier offset is there (n means none).
inline void Mark(uint64_t* first, uint64_t at, size_t n) {
  if (*first == n) *first = at;
}

// The count a lead byte's assigned pairs go to.
inline uint64_t* PairClass(vok_inspection* r, unsigned char lead) {
  if (lead == 0x87) return &r->nec_row13;
  if (lead == 0xED || lead == 0xEE) return &r->nec_ibm;
  if (lead >= 0xFA) return &r->ibm;
  if (lead >= 0xF0) return &r->user_defined;
  return &r->jis_x0208;
}

// A lead byte at offset `at` and its trail byte.
inline void CountPair(vok_inspection* r, unsigned char lead,
                      unsigned char trail, size_t at, size_t n) {
  const unsigned index = Cp932PairIndex(lead, trail);
  if (kCp932Pairs[index] == 0) {
    ++r->unassigned;
    Mark(&r->first_undecodable, at, n);
    Mark(&r->strict_sjis_reject, at, n);
    return;
  }
  ++*PairClass(r, lead);
  if (!Cp932Bit(kCp932JisBits, index)) Mark(&r->strict_sjis_reject, at, n);
  if (Cp932Bit(kCp932ChangeBits, index)) {
    ++r->round_trip_changes;
    Mark(&r->first_round_trip_change, at, n);
  }
}

#if defined(VOK_BLOCK_CLASSES)
// Returns where the rest starts, a character start.
inline size_t CountBlocks(vok_inspection* r, const unsigned char* text,
                          size_t n) {
  size_t i = 0;
  // 64 bytes at a time, with a byte after them: a block whose characters
  // are all valid is counted from its class bits, its pairs one by one; a
  // block with anything else a character at a time. `carry`: the block's
  // first byte is the trail of a pair counted already.
  uint64_t carry = 0;
  while (n - i > 64) {
    if (carry == 0 && AllAscii64(text + i)) {
      r->ascii += 64;
      i += 64;
      continue;
    }
    const BlockClasses c = Classify(text + i);
    uint64_t next = carry;
    const uint64_t trails = Trails(c.lead, &next);
    if (FirstBad(c, trails) < 64 || (next != 0 && !IsSjisTrail(text[i + 64]))) {
      i = CountChars(r, text, i + static_cast<size_t>(carry), i + 64, n);
      carry = 0;
      continue;
    }
    const uint64_t starts = ~trails;
    r->ascii += static_cast<uint64_t>(__builtin_popcountll(starts & ~c.high));
    r->kana += static_cast<uint64_t>(__builtin_popcountll(starts & c.kana));
    for (uint64_t leads = starts & c.lead; leads != 0; leads &= leads - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctzll(leads));
      CountPair(r, text[at], text[at + 1], at, n);
    }
    carry = next;
    i += 64;
  }
  return i + static_cast<size_t>(carry);
}
#endif

}  // namespace
