// The functions of include/vokstr.h: their arguments checked and turned
// into a query of the engine.
#include <new>

#include "capi/occurrences.h"
#include "capi/replacement.h"
#include "capi/search_cursor.h"
#include "capi/span_args.h"
#include "capi/validate.h"
#include "include/vokstr.h"
#include "sjis/heap.h"
#include "sjis/scan_kernels.h"

#ifndef VOK_VERSION_TEXT
#error "the build defines VOK_VERSION_TEXT"
#endif

namespace {

// The query for a text and a pattern, or the status that refuses them.
int MakeQuery(const void* text, size_t textLength, const void* pattern,
              size_t patternLength, unsigned flags, Query* q) {
  if (!SpanOk(text, textLength) || !SpanOk(pattern, patternLength) ||
      (flags & ~VOK_FOLD_ASCII) != 0)
    return VOK_ERR_ARGUMENT;
  // Has to precede the computation of L, where 0 marks a pattern over kLongestPattern.
  if (patternLength == 0) return VOK_ERR_EMPTY_PATTERN;
  // A pattern longer than the text has no occurrence; one longer than half
  // the engine's widest piece leaves no room to cut a text around it.
  const uint32_t L = patternLength > kLongestPattern
                         ? 0
                         : static_cast<uint32_t>(patternLength);
  if (L == 0 && patternLength <= textLength) return VOK_ERR_TOO_LONG;
  *q = Query{Bytes(text),
             patternLength > textLength ? 0 : textLength,
             Bytes(pattern),
             L == 0 ? 1 : L,
             (flags & VOK_FOLD_ASCII) != 0,
             PieceLimitFor(kPieceBytes, L == 0 ? 1 : L)};
  return VOK_OK;
}

}  // namespace

// Lives at one heap address from vok_search_new to vok_search_free, because the cursor's walk
// points at the query inside the same cursor.
struct vok_search {
  SearchCursor cursor;
};

extern "C" {

int vok_count(const void* text, size_t text_len, const void* pattern,
              size_t pattern_len, unsigned flags, uint64_t* count) {
  Query q;
  const int status = MakeQuery(text, text_len, pattern, pattern_len, flags, &q);
  if (status != VOK_OK) return status;
  if (count == nullptr) return VOK_ERR_ARGUMENT;
  SeparatorScan scan;
  if (!StartQueryScan(q, &scan)) return VOK_ERR_NO_MEMORY;
  // UINT64_MAX as the limit leaves the count uncapped.
  CountOccurrencesIn(q, &scan, UINT64_MAX, count);
  StopSeparatorScan(&scan);
  return VOK_OK;
}

int vok_find(const void* text, size_t text_len, const void* pattern,
             size_t pattern_len, unsigned flags, size_t from, size_t* at) {
  Query q;
  const int status = MakeQuery(text, text_len, pattern, pattern_len, flags, &q);
  if (status != VOK_OK) return status;
  if (at == nullptr) return VOK_ERR_ARGUMENT;
  // q.n means not found, and stays so when `from` lies past it. It is 0 for a pattern longer than
  // the text, hence the translation to text_len below: 5 bytes sought in 3 give found = 0, q.n = 0
  // and *at = 3.
  size_t found = q.n;
  if (from <= q.n) {
    const int refused = FindFirstFrom(q, from, &found);
    if (refused != VOK_OK) return refused;
  }
  *at = found < q.n ? found : text_len;
  return VOK_OK;
}

int vok_find_all(const void* text, size_t text_len, const void* pattern,
                 size_t pattern_len, unsigned flags, size_t from,
                 uint64_t* offsets, size_t capacity, size_t* written) {
  Query q;
  const int status = MakeQuery(text, text_len, pattern, pattern_len, flags, &q);
  if (status != VOK_OK) return status;
  if (written == nullptr || !SpanOk(offsets, capacity)) return VOK_ERR_ARGUMENT;
  // With capacity 0 a null `offsets` is accepted, and no scan is started.
  if (capacity == 0 || from > q.n) {
    *written = 0;
    return VOK_OK;
  }
  return FindOccurrencesFrom(q, from, offsets, capacity, written);
}

// The query keeps pointers to the text and the pattern, not copies, so the caller must leave both
// in place and unchanged until vok_search_free.
int vok_search_new(const void* text, size_t text_len, const void* pattern,
                   size_t pattern_len, unsigned flags, size_t from,
                   vok_search** search) {
  Query q;
  const int status = MakeQuery(text, text_len, pattern, pattern_len, flags, &q);
  if (status != VOK_OK) return status;
  if (search == nullptr) return VOK_ERR_ARGUMENT;
  void* block = HeapAllocate(sizeof(vok_search));
  if (block == nullptr) return VOK_ERR_NO_MEMORY;
  auto* const s = new (block) vok_search;
  // Clamping keeps the cursor's precondition from <= q.n; a start past the end gives a search with
  // no hits, not an error. A refused cursor holds nothing, so releasing the block is enough.
  if (!StartSearchCursor(&s->cursor, q, from < q.n ? from : q.n)) {
    HeapRelease(block);
    return VOK_ERR_NO_MEMORY;
  }
  *search = s;
  return VOK_OK;
}

int vok_search_next(vok_search* search, uint64_t* offsets, size_t capacity,
                    size_t* written) {
  if (search == nullptr || written == nullptr || !SpanOk(offsets, capacity))
    return VOK_ERR_ARGUMENT;
  *written = NextSearchHits(&search->cursor, offsets, capacity);
  return VOK_OK;
}

void vok_search_free(vok_search* search) {
  if (search == nullptr) return;
  // The cursor goes first, as what it holds is reached through the block released next.
  StopSearchCursor(&search->cursor);
  HeapRelease(search);
}

int vok_replace(const void* text, size_t text_len, const void* old_,
                size_t old_len, const void* new_, size_t new_len,
                unsigned flags, uint64_t most, vok_alloc_fn alloc,
                void* context, void** result, size_t* result_len,
                uint64_t* replaced) {
  Query q;
  const int status = MakeQuery(text, text_len, old_, old_len, flags, &q);
  if (status != VOK_OK) return status;
  if (!SpanOk(new_, new_len) || result == nullptr || result_len == nullptr ||
      replaced == nullptr)
    return VOK_ERR_ARGUMENT;
  // q.n is 0 for an empty text and for a pattern longer than the text. A null result with
  // *replaced 0 tells the caller that nothing changed and no block was allocated, as ReplaceIn
  // does when it finds no occurrence.
  if (most == 0 || q.n == 0) {
    *result = nullptr;
    *result_len = 0;
    *replaced = 0;
    return VOK_OK;
  }
  return ReplaceIn(q, Replacement{Bytes(new_), new_len, most, alloc, context},
                   result, result_len, replaced);
}

// Invalid text is no error: the status is VOK_OK either way, and *first_invalid equals text_len
// when every character is well formed.
int vok_validate(const void* text, size_t text_len, size_t* first_invalid) {
  if (!SpanOk(text, text_len) || first_invalid == nullptr)
    return VOK_ERR_ARGUMENT;
  *first_invalid = FirstInvalidByte(Bytes(text), text_len);
  return VOK_OK;
}

const char* vok_version(void) { return VOK_VERSION_TEXT; }

const char* vok_kernel(void) { return kScanKernels[ActiveSearchKernel()].name; }

}  // extern "C"
