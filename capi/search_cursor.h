// A search that goes on: the occurrences of one query handed out in order
// over as many calls as the caller likes, each call continuing the same
// scan, so that walking a text costs one scan of it whatever the batches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/piece_walk.h"
#include "capi/query.h"
#include "sjis/separator_scan.h"

struct SearchCursor {
  Query q;
  SeparatorScan scan;
  PieceWalk walk;  // points at q: a started cursor is never moved
  Piece piece;     // the piece the scan is on, while inPiece
  bool inPiece;
  size_t from;     // occurrences before it are passed over
  size_t lastEnd;  // the end of the piece's last occurrence (its begin first)
};

// Starts the cursor at the first occurrence at or after `from` (<= q.n).
// False when the heap refuses a working buffer; the cursor then holds
// nothing.
bool StartSearchCursor(SearchCursor* c, const Query& q, size_t from);

// Up to `capacity` next occurrences into offsets[], in order: how many.
// Fewer than `capacity` only at the end, and every later call gives 0.
size_t NextSearchHits(SearchCursor* c, uint64_t* offsets, size_t capacity);

// Releases what the cursor holds.
void StopSearchCursor(SearchCursor* c);
