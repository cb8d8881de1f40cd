#include "capi/occurrences.h"

#include "include/vokstr.h"
#include "sjis/debug_check.h"
#include "sjis/scan_start.h"

namespace {

// Occurrences taken from a scan at a time.
constexpr uint32_t kBatch = 256;

}  // namespace

bool StartQueryScan(const Query& q, SeparatorScan* scan) {
  return StartScanOf(scan, q.text, 0, q.P, q.L, q.folds);
}

void ScanPiece(const Query& q, SeparatorScan* scan, const Piece& piece) {
  VOK_DCHECK(piece.end - piece.begin <= kLongestPiece);
  RestartSeparatorScan(scan, q.text + piece.begin,
                       static_cast<uint32_t>(piece.end - piece.begin));
}

int CountOccurrencesIn(const Query& q, SeparatorScan* scan, uint64_t most,
                       uint64_t* count) {
  uint64_t found = 0;
  PieceWalk walk = WalkFrom(&q, 0);
  Piece piece;
  while (found < most && NextPiece(&walk, &piece)) {
    ScanPiece(q, scan, piece);
    if (piece.clean && most == UINT64_MAX) {
      found += CountOccurrences(scan);
      continue;
    }
    uint32_t last = 0, beforeLast = 0;
    const uint64_t got =
        FindNthOccurrence(scan, most - found, &last, &beforeLast);
    found += got;
    FinishPiece(&walk, piece,
                got == 0 ? piece.begin : piece.begin + last + q.L);
  }
  *count = found;
  return VOK_OK;
}

int FindOccurrencesFrom(const Query& q, size_t from, uint64_t* offsets,
                        size_t capacity, size_t* written) {
  VOK_DCHECK(capacity >= 1);
  VOK_DCHECK(from <= q.n);
  SeparatorScan scan;
  if (!StartQueryScan(q, &scan)) return VOK_ERR_NO_MEMORY;
  size_t got = 0;
  PieceWalk walk = WalkFrom(&q, CleanCutAtOrBefore(q, from));
  Piece piece;
  while (got < capacity && NextPiece(&walk, &piece)) {
    ScanPiece(q, &scan, piece);
    size_t lastEnd = piece.begin;
    uint32_t hits[kBatch];
    while (got < capacity) {
      // Once past `from`, every occurrence counts: no more than fit are
      // asked for, and each is copied without a test.
      const bool past = lastEnd >= from;
      const size_t room = capacity - got;
      const uint32_t want =
          past && room < kBatch ? static_cast<uint32_t>(room) : kBatch;
      const uint32_t batch = NextOccurrences(&scan, hits, want);
      if (batch == 0) break;
      if (past) {
        for (uint32_t i = 0; i < batch; ++i)
          offsets[got + i] = piece.begin + hits[i];
        got += batch;
      } else {
        for (uint32_t i = 0; i < batch && got < capacity; ++i)
          if (piece.begin + hits[i] >= from)
            offsets[got++] = piece.begin + hits[i];
      }
      lastEnd = piece.begin + hits[batch - 1] + q.L;
    }
    FinishPiece(&walk, piece, lastEnd);
  }
  StopSeparatorScan(&scan);
  *written = got;
  return VOK_OK;
}
