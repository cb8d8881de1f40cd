#include "tests/support/capi_check.h"

#include <cstdlib>
#include <vector>

#include "capi/occurrences.h"
#include "capi/replacement.h"
#include "capi/search_cursor.h"
#include "tests/oracle/naive_model.h"

namespace capi_check {
namespace {

using Offsets = std::vector<uint64_t>;

// A batch's array: `capacity` offsets and a guard after them, which no
// call may write (the engine writes whole groups of offsets past the last
// hit where they fit, and only there).
constexpr size_t kGuard = 64;
constexpr uint64_t kUntouched = 0xA5A5A5A5A5A5A5A5u;

Offsets GuardedBatch(size_t capacity) {
  return Offsets(capacity + kGuard, kUntouched);
}

bool GuardIntact(const Offsets& batch) {
  for (size_t i = batch.size() - kGuard; i < batch.size(); ++i)
    if (batch[i] != kUntouched) return false;
  return true;
}

Query QueryOf(const std::string& text, const std::string& pattern, bool folds,
              size_t pieceLimit) {
  const auto L = static_cast<uint32_t>(pattern.size());
  return Query{reinterpret_cast<const unsigned char*>(text.data()),
               text.size(),
               reinterpret_cast<const unsigned char*>(pattern.data()),
               L,
               folds,
               PieceLimitFor(pieceLimit, L)};
}

Offsets Expected(const std::string& text, const std::string& pattern,
                 bool folds) {
  Offsets all;
  for (uint32_t at : model::Occurrences(text, pattern, folds ? 0 : 1))
    all.push_back(at);
  return all;
}

// Every occurrence, walked `capacity` at a time, each call resuming at the
// end of the last occurrence the one before gave.
Offsets Walked(const Query& q, size_t capacity) {
  Offsets all, batch = GuardedBatch(capacity);
  size_t from = 0, written = 0;
  do {
    if (FindOccurrencesFrom(q, from, batch.data(), capacity, &written) != 0 ||
        !GuardIntact(batch))
      return {UINT64_MAX};
    // Each offset at or after `from`: a walk that goes back is wrong (and
    // would never end).
    for (size_t i = 0; i < written; ++i) {
      if (batch[i] < from || batch[i] + q.L > q.n) return {UINT64_MAX};
      all.push_back(batch[i]);
      from = static_cast<size_t>(batch[i]) + q.L;
    }
  } while (written == capacity);
  return all;
}

// Every occurrence found one at a time as vok_find finds it, each from the
// end of the one before.
Offsets FoundOneByOne(const Query& q) {
  Offsets all;
  size_t from = 0, at = 0;
  for (;;) {
    if (FindFirstFrom(q, from, &at) != 0) return {UINT64_MAX};
    if (at == q.n) return all;
    if (at < from || at + q.L > q.n) return {UINT64_MAX};
    all.push_back(at);
    from = at + q.L;
  }
}

// Every occurrence from one search that goes on, `capacity` at a time.
Offsets Continued(const Query& q, size_t capacity) {
  SearchCursor cursor;
  if (!StartSearchCursor(&cursor, q, 0)) return {UINT64_MAX};
  Offsets all, batch = GuardedBatch(capacity);
  size_t written = 0;
  do {
    written = NextSearchHits(&cursor, batch.data(), capacity);
    if (!GuardIntact(batch)) {
      StopSearchCursor(&cursor);
      return {UINT64_MAX};
    }
    all.insert(all.end(), batch.begin(), batch.begin() + written);
  } while (written == capacity);
  // Once at the end, it stays there.
  if (NextSearchHits(&cursor, batch.data(), capacity) != 0) all.push_back(0);
  StopSearchCursor(&cursor);
  return all;
}

std::string Replaced(const Query& q, const std::string& with, uint64_t most) {
  void* result = nullptr;
  size_t length = 0;
  uint64_t replaced = 0;
  const Replacement r{reinterpret_cast<const unsigned char*>(with.data()),
                      with.size(), most, nullptr, nullptr};
  if (ReplaceIn(q, r, &result, &length, &replaced) != 0) return "(refused)";
  // A null result with a zero status is read as an unchanged text.
  if (result == nullptr) return std::string(q.text, q.text + q.n);
  std::string out(static_cast<const char*>(result), length);
  // The result is the caller's to release, with free, once its bytes are copied.
  std::free(result);
  return out;
}

std::string ExpectedReplaced(const std::string& text, const std::string& old,
                             const Offsets& hits, const std::string& with,
                             uint64_t most) {
  std::string out;
  size_t from = 0;
  for (size_t i = 0; i < hits.size() && i < most; ++i) {
    const auto at = static_cast<size_t>(hits[i]);
    out += text.substr(from, at - from) + with;
    from = at + old.size();
  }
  return out + text.substr(from);
}

}  // namespace

std::string Fault(const std::string& text, const std::string& pattern,
                  bool folds, size_t pieceLimit) {
  const Query q = QueryOf(text, pattern, folds, pieceLimit);
  const Offsets hits = Expected(text, pattern, folds);
  SeparatorScan scan;
  if (!StartQueryScan(q, &scan)) return "scan refused";
  uint64_t count = 0;
  CountOccurrencesIn(q, &scan, UINT64_MAX, &count);
  uint64_t some = 0;
  CountOccurrencesIn(q, &scan, 2, &some);
  StopSeparatorScan(&scan);
  if (count != hits.size()) return "count " + std::to_string(count);
  if (some != (hits.size() < 2 ? hits.size() : 2)) return "count up to 2";
  // A walk whose calls each start afresh looks back over the run of
  // candidates around its offset, which may be the whole text: taken only
  // where its calls times the text's length stay within kFreshBytes, so
  // that a long text of one pattern's overlapping copies does not cost the
  // square of its length here (the search that goes on walks every text
  // below).
  constexpr size_t kFreshBytes = size_t{1} << 24;
  // 1020 leaves less room than a block's hits after the last whole block
  // that fits.
  for (size_t capacity : {size_t{1}, size_t{3}, size_t{1020}})
    if ((hits.size() / capacity + 1) * text.size() <= kFreshBytes &&
        Walked(q, capacity) != hits)
      return "walk by " + std::to_string(capacity);
  if ((hits.size() + 1) * text.size() <= kFreshBytes &&
      FoundOneByOne(q) != hits)
    return "walk one find at a time";
  for (size_t capacity : {size_t{1}, size_t{3}, size_t{1020}})
    if (Continued(q, capacity) != hits)
      return "search going on by " + std::to_string(capacity);
  // From every offset: the first occurrence of the whole text's sequence
  // at or after it.
  // Every offset of a short text, a spread of a longer one's.
  const size_t step = text.size() <= 256 ? 1 : text.size() / 64;
  size_t next = 0;
  for (size_t from = 0; from <= text.size(); from += step) {
    while (next < hits.size() && hits[next] < from) ++next;
    uint64_t at = 0;
    size_t written = 0;
    FindOccurrencesFrom(q, from, &at, 1, &written);
    const bool expected = next < hits.size();
    if (written != (expected ? 1u : 0u) || (expected && at != hits[next]))
      return "find from " + std::to_string(from);
    size_t first = 0;
    FindFirstFrom(q, from, &first);
    if (first != (expected ? hits[next] : q.n))
      return "first from " + std::to_string(from);
  }
  for (const std::string with : {"", "#", "<=>"})
    for (uint64_t most : {uint64_t{1}, uint64_t{2}, UINT64_MAX})
      if (Replaced(q, with, most) !=
          ExpectedReplaced(text, pattern, hits, with, most))
        return "replace by '" + with + "', most " + std::to_string(most);
  return {};
}

}  // namespace capi_check
