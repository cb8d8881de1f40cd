// A text of any length cut into pieces that one scan of the engine takes,
// so that the scans of the pieces, one after another, find exactly the
// occurrences of one scan of the whole text.
//
// The walk of characters (and of occurrences, which it jumps over) visits
// position c, whatever came before, when the byte before c cannot be a lead
// byte and no occurrence can span c: such a position is a clean cut, and a
// scan may start there afresh. Where a piece's end is no clean cut (a run
// of lead bytes or of overlapping candidates as long as a piece), the
// piece is a window whose last L - 1 bytes only complete occurrences that
// start before them, and the next piece starts where the walk goes on after
// the window's last occurrence.
#pragma once

#include <cstddef>

#include "capi/query.h"

struct Piece {
  size_t begin;
  size_t end;  // the scan takes text[begin, end)
  bool clean;  // end is a clean cut, where the next piece begins
};

struct PieceWalk {
  const Query* query;
  size_t next;  // where the next piece begins: a position the walk visits
  // Bytes a long piece's aligning head holds at least: 0 cuts it at the
  // first 64-byte boundary; a search for one occurrence, usually near,
  // takes more so that its scan is one piece.
  size_t headAtLeast;
};

// A walk from `start`, which the walk of the whole text visits.
inline PieceWalk WalkFrom(const Query* query, size_t start) {
  return PieceWalk{query, start, 0};
}

// The next piece; false when the text is done.
bool NextPiece(PieceWalk* walk, Piece* piece);

// After a piece that is not clean: `lastEnd` is the end of its last
// occurrence (or its begin when it had none). Nothing to do after a clean
// one.
void FinishPiece(PieceWalk* walk, const Piece& piece, size_t lastEnd);

// A position at or before `at` that the walk of the whole text visits:
// within L of `at` inside a run of a pattern made of one low byte
// repeated (by the run's start and the pattern's length), else the last
// clean cut (0, the text's start, at worst), looked for backwards over
// the run of lead bytes and possible starts around `at`. Its cost is that
// run's length, never the text's.
size_t VisitedAtOrBefore(const Query& query, size_t at);
