// The searches of the C library over texts of any size, with the statuses
// of include/vokstr.h. Each moves one scan of the engine, whose working
// buffers are its only heap requests, from piece to piece of the text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/low_byte_run.h"
#include "capi/piece_walk.h"
#include "capi/query.h"
#include "include/vokstr.h"
#include "sjis/separator_scan.h"

// Starts the scan of a query, before any piece. False when the heap
// refuses a working buffer.
bool StartQueryScan(const Query& q, SeparatorScan* scan);

// Moves a started scan to the piece.
void ScanPiece(const Query& q, SeparatorScan* scan, const Piece& piece);

// The number of occurrences, up to `most`, into *count. The scan holds
// its working buffers already: nothing here can fail.
void CountOccurrencesIn(const Query& q, SeparatorScan* scan, uint64_t most,
                        uint64_t* count);

// The offsets of up to `capacity` (>= 1) occurrences that start at or
// after `from` (<= n), in order; *written says how many.
int FindOccurrencesFrom(const Query& q, size_t from, uint64_t* offsets,
                        size_t capacity, size_t* written);

// The first occurrence at or after `from` (<= n) by the scan into *at, n
// when there is none.
int ScanForFirst(const Query& q, size_t from, size_t* at);

// The first occurrence at or after `from` (<= n) into *at, n when there is
// none. A pattern of one low byte repeated is found from the runs of that
// byte, unless they are short and many, where the scan goes on.
inline int FindFirstFrom(const Query& q, size_t from, size_t* at) {
  size_t scanFrom = from;
  if (UniformLowByte(q)) {
    const LowRunFind r = LowRunOccurrenceFrom(q, from);
    if (r.found) {
      *at = r.at;
      return VOK_OK;
    }
    scanFrom = r.at;
  }
  return ScanForFirst(q, scanFrom, at);
}
