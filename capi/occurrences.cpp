#include "capi/occurrences.h"

#include "capi/search_cursor.h"
#include "include/vokstr.h"
#include "sjis/debug_check.h"
#include "sjis/scan_start.h"

namespace {

// The aligning head piece of a search for one occurrence holds at least
// this many bytes.
constexpr size_t kOneFindHead = 4096;

}  // namespace

bool StartQueryScan(const Query& q, SeparatorScan* scan) {
  return StartScanOf(scan, q.text, 0, q.P, q.L, q.folds);
}

void ScanPiece(const Query& q, SeparatorScan* scan, const Piece& piece) {
  VOK_DCHECK(piece.end - piece.begin <= kLongestPiece);
  RestartSeparatorScan(scan, q.text + piece.begin,
                       static_cast<uint32_t>(piece.end - piece.begin));
}

void CountOccurrencesIn(const Query& q, SeparatorScan* scan, uint64_t most,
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
}

int FindOccurrencesFrom(const Query& q, size_t from, uint64_t* offsets,
                        size_t capacity, size_t* written) {
  VOK_DCHECK(capacity >= 1);
  SearchCursor cursor;
  if (!StartSearchCursor(&cursor, q, from)) return VOK_ERR_NO_MEMORY;
  *written = NextSearchHits(&cursor, offsets, capacity);
  StopSearchCursor(&cursor);
  return VOK_OK;
}

int ScanForFirst(const Query& q, size_t from, size_t* at) {
  SearchCursor cursor;
  if (!StartSearchCursor(&cursor, q, from)) return VOK_ERR_NO_MEMORY;
  // One occurrence is wanted, usually a few lines on: a first piece of a
  // few KiB before the aligned ones, so that the scan is mostly one piece
  // (a head cut at the first 64-byte boundary cost a fifth of a call).
  cursor.walk.headAtLeast = kOneFindHead;
  uint64_t offset = 0;
  *at = NextSearchHits(&cursor, &offset, 1) == 1 ? static_cast<size_t>(offset)
                                                 : q.n;
  StopSearchCursor(&cursor);
  return VOK_OK;
}
