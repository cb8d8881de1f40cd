#include "capi/search_cursor.h"

#include "capi/occurrences.h"
#include "sjis/debug_check.h"

namespace {

// Occurrences taken from the engine's scan at a time: many blocks' worth,
// as the engine writes a block's offsets without a test each only while
// the whole block fits.
constexpr uint32_t kBatch = 8192;

}  // namespace

bool StartSearchCursor(SearchCursor* c, const Query& q, size_t from) {
  VOK_DCHECK(from <= q.n);
  c->q = q;
  if (!StartQueryScan(c->q, &c->scan)) return false;
  c->walk = WalkFrom(&c->q, VisitedAtOrBefore(c->q, from));
  c->inPiece = false;
  c->from = from;
  c->lastEnd = 0;
  return true;
}

size_t NextSearchHits(SearchCursor* c, uint64_t* offsets, size_t capacity) {
  size_t got = 0;
  while (got < capacity) {
    if (!c->inPiece) {
      if (!NextPiece(&c->walk, &c->piece)) break;
      ScanPiece(c->q, &c->scan, c->piece);
      c->inPiece = true;
      c->lastEnd = c->piece.begin;
    }
    // No more are asked for than fit, so that none is taken from the scan
    // and lost; they land in the caller's array as they are.
    const size_t room = capacity - got;
    const uint32_t want = room < kBatch ? static_cast<uint32_t>(room) : kBatch;
    uint64_t* const hits = offsets + got;
    const uint32_t batch =
        NextOccurrencesAt(&c->scan, hits, want, c->piece.begin);
    if (batch == 0) {
      FinishPiece(&c->walk, c->piece, c->lastEnd);
      c->inPiece = false;
      continue;
    }
    c->lastEnd = static_cast<size_t>(hits[batch - 1]) + c->q.L;
    if (hits[0] >= c->from) {
      // From `from` on, every occurrence counts.
      got += batch;
    } else {
      for (uint32_t i = 0; i < batch; ++i)
        if (hits[i] >= c->from) offsets[got++] = hits[i];
    }
  }
  return got;
}

void StopSearchCursor(SearchCursor* c) { StopSeparatorScan(&c->scan); }
