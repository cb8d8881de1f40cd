#include "capi/piece_walk.h"

#include <cstdint>

#include "capi/low_byte_run.h"
#include "sjis/debug_check.h"
#include "sjis/sjis_chars.h"

namespace {

// Whether an occurrence could start at `at`: the pattern's first (up to)
// kPrefixTest bytes and its last byte match, comparing letters in either
// case when the query folds. Every occurrence the engine accepts passes,
// so a cut that no such start spans is clean; the test costs at most
// kPrefixTest + 1 compares whatever the pattern's length.
constexpr uint32_t kPrefixTest = 64;

bool SameByte(const Query& q, unsigned char t, unsigned char p) {
  return t == p || (q.folds && IsAsciiLetter(p) && (t | 0x20) == (p | 0x20));
}

bool MayStartAt(const Query& q, size_t at) {
  if (q.n - at < q.L) return false;
  if (!SameByte(q, q.text[at + q.L - 1], q.P[q.L - 1])) return false;
  const uint32_t head = q.L < kPrefixTest ? q.L : kPrefixTest;
  for (uint32_t j = 0; j < head; ++j)
    if (!SameByte(q, q.text[at + j], q.P[j])) return false;
  return true;
}

// The latest clean cut c in (low, high] (0 < c < n): the byte before c
// cannot be a lead byte and no start in [max(floor, c - L + 1), c) may
// begin an occurrence (floor is a position the walk visits, before which
// nothing is looked at). Each start is tested once, from high down, and
// at most `budget` of them; 0 when none is found.
size_t LatestCleanCut(const Query& q, size_t low, size_t high, size_t floor,
                      size_t budget) {
  VOK_DCHECK(low >= floor);
  size_t tested = high;           // starts in [tested, high) are tested
  size_t lowestStart = SIZE_MAX;  // the lowest of them that may begin one
  for (size_t c = high; c > low; --c) {
    const size_t need = c - floor >= q.L ? c - q.L + 1 : floor;
    while (tested > need) {
      if (budget == 0) return 0;
      --budget;
      --tested;
      if (MayStartAt(q, tested)) lowestStart = tested;
    }
    if (!IsSjisLead(q.text[c - 1]) && lowestStart >= c) return c;
  }
  return 0;
}

// Starts tested for one piece's cut, past which the piece is a window
// (always exact): a text of one pattern's overlapping copies then costs
// at most this many tests per piece.
constexpr size_t kPieceCutBudget = size_t{1} << 16;

// A piece longer than this starts on a 64-byte boundary of memory where
// a clean cut a few lines in allows: a short head piece first, so that no
// block load of the long one splits a cache line (past the caches the
// AVX-512 count ran 20% slower on a text 16 bytes past a boundary, as
// malloc places large blocks).
constexpr size_t kAlignedFrom = 4096;
constexpr size_t kAlignTries = 4;
constexpr size_t kLine = 64;

// The clean cut that ends an aligning head piece from `begin` of at least
// `head` bytes, or 0.
size_t AligningCut(const Query& q, size_t begin, size_t head) {
  if (q.n - begin <= kAlignedFrom + head) return 0;
  const auto at = [&](size_t i) {
    return reinterpret_cast<uintptr_t>(q.text + i) % kLine;
  };
  if (at(begin) == 0) return 0;
  const size_t from = begin + head;
  for (size_t c = from + (kLine - at(from)) % kLine, i = 0; i < kAlignTries;
       ++i, c += kLine)
    if (c - begin <= q.pieceLimit &&
        LatestCleanCut(q, c - 1, c, begin, q.L) == c)
      return c;
  return 0;
}

}  // namespace

bool NextPiece(PieceWalk* walk, Piece* piece) {
  const Query& q = *walk->query;
  const size_t begin = walk->next;
  if (begin >= q.n) return false;
  if (const size_t head = AligningCut(q, begin, walk->headAtLeast); head != 0) {
    *piece = Piece{begin, head, true};
    walk->next = head;
    return true;
  }
  if (q.n - begin <= q.pieceLimit) {
    *piece = Piece{begin, q.n, true};
    walk->next = q.n;
    return true;
  }
  // The latest clean cut in the second half of the widest piece; else the
  // widest piece as a window.
  const size_t end = begin + q.pieceLimit;
  const size_t c =
      LatestCleanCut(q, begin + q.pieceLimit / 2, end, begin, kPieceCutBudget);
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

size_t VisitedAtOrBefore(const Query& q, size_t at) {
  VOK_DCHECK(at <= q.n);
  if (at == 0) return 0;
  if (UniformLowByte(q)) {
    const unsigned char b = q.P[0];
    const size_t start = RunStartBefore(q.text, at, b);
    // The run holds text[start, at) and goes on at `at`, or is not empty:
    // its first byte is a b, which starts a character, and no occurrence
    // spans it, as none holds the byte before it.
    if (start < at || (at < q.n && q.text[at] == b))
      return start + (at - start) / q.L * q.L;
  }
  return LatestCleanCut(q, 0, at < q.n ? at : q.n - 1, 0, SIZE_MAX);
}
