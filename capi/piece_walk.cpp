#include "capi/piece_walk.h"

#include "sjis/debug_check.h"
#include "sjis/sjis_chars.h"

namespace {

// Whether the pattern could match at `at`, comparing letters in either
// case when the query folds: every occurrence the engine accepts is such a
// candidate.
bool CandidateAt(const Query& q, size_t at) {
  if (q.n - at < q.L) return false;
  const bool folds = q.checkType == 0;
  for (uint32_t j = 0; j < q.L; ++j) {
    const unsigned char t = q.text[at + j], p = q.P[j];
    if (t != p && !(folds && IsAsciiLetter(p) && (t | 0x20) == (p | 0x20)))
      return false;
  }
  return true;
}

// Whether c (0 < c < n) is a clean cut, with no occurrence starting before
// `floor` (a position the walk visits).
bool IsCleanCut(const Query& q, size_t c, size_t floor) {
  if (IsSjisLead(q.text[c - 1])) return false;
  const size_t first = c - floor >= q.L ? c - q.L + 1 : floor;
  for (size_t at = first; at < c; ++at)
    if (CandidateAt(q, at)) return false;
  return true;
}

// The length of the character at i, read as the walk reads it.
size_t CharAt(const Query& q, size_t i) {
  return (q.n - i > 1 && IsSjisLead(q.text[i]) && IsSjisTrail(q.text[i + 1]))
             ? 2
             : 1;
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
  // The latest clean cut in the second half of the widest piece; the first
  // half is left to the window, which is always exact.
  const size_t end = begin + q.pieceLimit;
  for (size_t c = end; c > begin + q.pieceLimit / 2; --c) {
    if (IsCleanCut(q, c, begin)) {
      *piece = Piece{begin, c, true};
      walk->next = c;
      return true;
    }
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
  // scan found all of them; the walk goes on from the last one's end.
  const size_t cut = piece.end - q.L + 1;
  size_t at = lastEnd;
  while (at < cut) at += CharAt(q, at);
  walk->next = at;
}

size_t CleanCutAtOrBefore(const Query& q, size_t at) {
  VOK_DCHECK(at <= q.n);
  for (size_t c = at; c > 0; --c)
    if (c < q.n && IsCleanCut(q, c, 0)) return c;
  return 0;
}
