#include "capi/piece_walk.h"

#include "sjis/debug_check.h"
#include "sjis/sjis_chars.h"

namespace {

// Whether the pattern could match at `at`, comparing letters in either
// case when the query folds: every occurrence the engine accepts is such a
// candidate.
bool CandidateAt(const Query& q, size_t at) {
  if (q.n - at < q.L) return false;
  const bool folds = q.folds;
  for (uint32_t j = 0; j < q.L; ++j) {
    const unsigned char t = q.text[at + j], p = q.P[j];
    if (t != p && !(folds && IsAsciiLetter(p) && (t | 0x20) == (p | 0x20)))
      return false;
  }
  return true;
}

// Clean cuts are looked for only for patterns this short, and at no more
// than this many places after a byte that cannot be a lead byte: each
// costs a compare at every start within a pattern's length before it, so
// that a text made of one pattern's overlapping copies costs no more than
// kCutTries * kCutPatternLimit^2 byte compares per piece. Past either
// bound a piece is a window, which is always exact.
constexpr uint32_t kCutPatternLimit = 64;
constexpr int kCutTries = 64;

// Whether c (0 < c < n), after a byte that cannot be a lead byte, is a
// clean cut, with no occurrence starting before `floor` (a position the
// walk visits).
bool NothingSpans(const Query& q, size_t c, size_t floor) {
  const size_t first = c - floor >= q.L ? c - q.L + 1 : floor;
  for (size_t at = first; at < c; ++at)
    if (CandidateAt(q, at)) return false;
  return true;
}

// The latest clean cut in (low, high], or 0 when the tries find none.
size_t LatestCleanCut(const Query& q, size_t low, size_t high, size_t floor) {
  if (q.L > kCutPatternLimit) return 0;
  int tries = kCutTries;
  for (size_t c = high; c > low && tries > 0; --c) {
    if (IsSjisLead(q.text[c - 1])) continue;  // a run of leads costs a test
    if (NothingSpans(q, c, floor)) return c;
    --tries;
  }
  return 0;
}

}  // namespace

bool NextPiece(PieceWalk* walk, Piece* piece) {
  const Query& q = *walk->query;
  const size_t begin = walk->next;
  if (begin >= q.n) return false;
  if (q.n - begin <= q.pieceLimit) {
    *piece = Piece{begin, q.n, true};
    walk->next = q.n;
    return true;
  }
  // The latest clean cut in the second half of the widest piece; else the
  // widest piece as a window.
  const size_t end = begin + q.pieceLimit;
  const size_t c = LatestCleanCut(q, begin + q.pieceLimit / 2, end, begin);
  if (c != 0) {
    *piece = Piece{begin, c, true};
    walk->next = c;
    return true;
  }
  *piece = Piece{begin, end, false};
  walk->next = end;  // until FinishPiece
  return true;
}

void FinishPiece(PieceWalk* walk, const Piece& piece, size_t lastEnd) {
  if (piece.clean) return;
  const Query& q = *walk->query;
  VOK_DCHECK(piece.end - piece.begin >= size_t{2} * q.L);
  VOK_DCHECK(lastEnd >= piece.begin);
  // Occurrences that start before `cut` end inside the window, so the
  // scan found all of them; the walk goes on from the last one's end, by
  // characters, to the first start at or past the cut.
  const size_t cut = piece.end - q.L + 1;
  if (lastEnd >= cut) {
    walk->next = lastEnd;
    return;
  }
  // The walk lands just past the last byte before the cut that cannot be a
  // lead byte, whatever came before it; from there lead bytes pair up.
  size_t start = cut;
  while (start > lastEnd && IsSjisLead(q.text[start - 1])) --start;
  size_t at = start + (cut - start) / 2 * 2;
  if (at < cut) {
    // The last lead byte before the cut: a pair with the byte at the cut
    // when that is a trail byte. A window ends before the text does.
    VOK_DCHECK(cut < q.n);
    at += IsSjisTrail(q.text[cut]) ? 2 : 1;
  }
  walk->next = at;
}

size_t CleanCutAtOrBefore(const Query& q, size_t at) {
  VOK_DCHECK(at <= q.n);
  if (at == 0) return 0;
  return LatestCleanCut(q, 0, at < q.n ? at : q.n - 1, 0);
}
