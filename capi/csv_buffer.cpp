/*
 * Finds the next separator and the next line end in one buffer, keeping what was found so that a
 * caller moving forward does not search the same bytes again. Separators come in batches from a
 * search cursor, started by the first request and stopped by CloseCsvBuffer. When nothing is left
 * to find, the answer is the buffer's length.
 */
#include "capi/csv_buffer.h"

#include <cstring>

#include "sjis/debug_check.h"

namespace {

size_t FindByte(const CsvBuffer& b, size_t from, int byte) {
  if (from >= b.n) return b.n;
  const void* at = std::memchr(b.text + from, byte, b.n - from);
  return at == nullptr ? b.n
                       : static_cast<size_t>(
                             static_cast<const unsigned char*>(at) - b.text);
}

// The query of the separator over the buffer, as the library's searches
// make it: a separator longer than the text has no occurrence.
Query SeparatorQuery(const CsvBuffer& b) {
  const uint32_t L = b.sep.length;
  return Query{b.text,
               L > b.n ? 0 : b.n,
               b.sep.bytes,
               L,
               b.sep.folds,
               PieceLimitFor(kPieceBytes, L)};
}

}  // namespace

void OpenCsvBuffer(CsvBuffer* b, const unsigned char* text, size_t n,
                   CsvSeparator sep) {
  b->text = text;
  b->n = n;
  b->sep = sep;
  b->searching = false;
  b->hitsFrom = 0;
  b->hitCount = b->hitNext = 0;
  b->hitsDone = false;
  b->nextLf = b->nextCr = 0;
  b->lineEndsFrom = SIZE_MAX;  // nothing looked for yet
}

bool NextSeparatorAt(CsvBuffer* b, size_t from, size_t* at) {
  VOK_DCHECK(from <= b->n);
  if (!b->searching) {
    const Query q = SeparatorQuery(*b);
    // The start is clamped because q.n is 0 for a separator longer than the text. False means the
    // cursor did not start.
    if (!StartSearchCursor(&b->cursor, q, from < q.n ? from : q.n))
      return false;
    b->searching = true;
    b->hitsFrom = from;
  }
  VOK_DCHECK(from >= b->hitsFrom);
  for (;;) {
    while (b->hitNext < b->hitCount) {
      // A returned hit stays current, so asking again from the same place gives it again; passed
      // hits are dropped, so `from` must not go back.
      const size_t hit = static_cast<size_t>(b->hits[b->hitNext]);
      if (hit >= from) {
        *at = hit;
        return true;
      }
      ++b->hitNext;
    }
    if (b->hitsDone) {
      *at = b->n;
      return true;
    }
    constexpr size_t kWanted = sizeof(b->hits) / sizeof(b->hits[0]);
    b->hitCount = NextSearchHits(&b->cursor, b->hits, kWanted);
    b->hitNext = 0;
    b->hitsDone = b->hitCount < kWanted;
  }
}

size_t NextLineEndAt(CsvBuffer* b, size_t from) {
  // A kept position serves until `from` passes it or moves back: found at 50 from 10, it answers
  // 20, but 51 searches again.
  if (from < b->lineEndsFrom || b->nextLf < from)
    b->nextLf = FindByte(*b, from, '\n');
  if (from < b->lineEndsFrom || b->nextCr < from)
    b->nextCr = FindByte(*b, from, '\r');
  b->lineEndsFrom = from;
  return b->nextLf < b->nextCr ? b->nextLf : b->nextCr;
}

void CloseCsvBuffer(CsvBuffer* b) {
  if (b->searching) StopSearchCursor(&b->cursor);
  b->searching = false;
}
