#include "capi/replacement.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "capi/occurrences.h"
#include "sjis/debug_check.h"
#include "sjis/huge_pages.h"

namespace {

// The result's length for `count` occurrences, or false when it passes
// SIZE_MAX.
bool ResultLength(const Query& q, const Replacement& r, uint64_t count,
                  size_t* length) {
  if (r.withLength <= q.L) {
    *length = q.n - static_cast<size_t>(count) * (q.L - r.withLength);
    return true;
  }
  const uint64_t growth = r.withLength - q.L;
  if (count > (SIZE_MAX - q.n) / growth) return false;
  *length = q.n + static_cast<size_t>(count * growth);
  return true;
}

// Where the copy stands: out[0, written) holds the result for text[0, from).
struct Copy {
  unsigned char* out;
  size_t written;
  size_t from;
  uint64_t left;  // occurrences still to replace
};

void CopyText(const Query& q, Copy* c, size_t to) {
  std::memcpy(c->out + c->written, q.text + c->from, to - c->from);
  c->written += to - c->from;
  c->from = to;
}

// Whether the engine's own copy can take the piece: it ends on a clean cut,
// and what it writes fits its 32-bit offsets.
bool EngineCopies(const Query& q, const Replacement& r, const Piece& piece,
                  uint64_t left) {
  if (!piece.clean) return false;
  if (r.withLength > kLongestPiece) return false;  // a new string over 2 GiB
  const size_t length = piece.end - piece.begin;
  const uint64_t most = left < length / q.L ? left : length / q.L;
  const uint64_t growth = r.withLength > q.L ? r.withLength - q.L : 0;
  return most * growth <= kLongestPiece - length;
}

// The engine copies the piece through its end, replacing as it goes.
void EngineCopy(const Query& q, const Replacement& r, SeparatorScan* scan,
                const Piece& piece, size_t resultLength, Copy* c) {
  CopyText(q, c, piece.begin);
  const size_t room = resultLength - c->written;
  ReplaceTarget target{
      c->out + c->written,
      0,
      static_cast<uint32_t>(std::min<size_t>(room, UINT32_MAX)),
      r.with,
      static_cast<uint32_t>(r.withLength),
      0,
      c->left};
  c->left -= CopyReplacingOccurrences(scan, &target);
  c->written += target.written;
  c->from = piece.end;
}

// Each occurrence in the piece replaced by a copy of its own; returns the
// end of the last one (the piece's begin when there was none).
size_t CopyEach(const Query& q, const Replacement& r, SeparatorScan* scan,
                const Piece& piece, Copy* c) {
  constexpr uint32_t kBatch = 256;
  uint32_t hits[kBatch];
  size_t lastEnd = piece.begin;
  while (c->left > 0) {
    const uint64_t want = c->left < kBatch ? c->left : kBatch;
    const uint32_t got =
        NextOccurrences(scan, hits, static_cast<uint32_t>(want));
    if (got == 0) break;
    for (uint32_t i = 0; i < got; ++i) {
      const size_t at = piece.begin + hits[i];
      CopyText(q, c, at);
      std::memcpy(c->out + c->written, r.with, r.withLength);
      c->written += r.withLength;
      c->from = lastEnd = at + q.L;
    }
    c->left -= got;
  }
  return lastEnd;
}

// The caller's allocator, else malloc with a large result advised for
// huge pages before it is written.
void* Allocate(const Replacement& r, size_t size) {
  if (r.alloc != nullptr) return r.alloc(r.context, size);
  void* const block = std::malloc(size == 0 ? 1 : size);
  VokAdviseHugePages(block, size);
  return block;
}

// How many occurrences the replacement takes, and the result's length:
// with a new string as long as the old one the length is the text's, and
// only whether there is an occurrence at all needs to be known (with none,
// no allocator is called), so the copy counts as it goes. False with
// *count 0 when there is nothing to replace, or with *count nonzero when
// the length passes SIZE_MAX.
bool Sized(const Query& q, const Replacement& r, SeparatorScan* scan,
           uint64_t* count, size_t* length) {
  if (r.withLength == q.L) {
    uint64_t first = 0;
    CountOccurrencesIn(q, scan, 1, &first);
    *count = first == 0 ? 0 : r.most;
    *length = q.n;
    return first != 0;
  }
  CountOccurrencesIn(q, scan, r.most, count);
  return *count != 0 && ResultLength(q, r, *count, length);
}

}  // namespace

int ReplaceIn(const Query& q, const Replacement& r, void** result,
              size_t* resultLength, uint64_t* replaced) {
  // Every working buffer is held before the caller's allocator is asked,
  // so that no refusal after it can strand the caller's block.
  SeparatorScan scan;
  if (!StartQueryScan(q, &scan)) return VOK_ERR_NO_MEMORY;
  uint64_t count = 0;
  size_t length = 0;
  if (!Sized(q, r, &scan, &count, &length)) {
    StopSeparatorScan(&scan);
    if (count != 0) return VOK_ERR_TOO_LONG;
    *result = nullptr;
    *resultLength = 0;
    *replaced = 0;
    return VOK_OK;
  }
  auto* const out = static_cast<unsigned char*>(Allocate(r, length));
  if (out == nullptr) {
    StopSeparatorScan(&scan);
    return VOK_ERR_NO_MEMORY;
  }
  Copy c{out, 0, 0, count};
  PieceWalk walk = WalkFrom(&q, 0);
  Piece piece;
  while (NextPiece(&walk, &piece)) {
    if (c.left == 0) break;  // the rest is copied whole below
    ScanPiece(q, &scan, piece);
    if (EngineCopies(q, r, piece, c.left))
      EngineCopy(q, r, &scan, piece, length, &c);
    else
      FinishPiece(&walk, piece, CopyEach(q, r, &scan, piece, &c));
  }
  StopSeparatorScan(&scan);
  CopyText(q, &c, q.n);
  VOK_DCHECK(c.written == length);
  *result = out;
  *resultLength = length;
  *replaced = count - c.left;
  return VOK_OK;
}
