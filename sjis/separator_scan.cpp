#include "sjis/separator_scan.h"

#include <cstring>

#include "plugin/heap.h"
#include "sjis/boundary_fast.h"
#include "sjis/sjis_chars.h"
#include "sjis/skip_table.h"

namespace {

// The leftmost candidate at or after scan->from, or n. Starts that the
// kernel filtered already are tried before it is asked again.
uint32_t NextCandidate(SeparatorScan* scan) {
  const uint32_t from = scan->from;
  const uint32_t base = scan->restBase;
  for (uint32_t& bits = scan->rest.bits; bits != 0;) {
    const uint32_t start = base + static_cast<uint32_t>(__builtin_ctz(bits));
    bits &= bits - 1;
    // Starts before `from` lie inside an accepted occurrence or behind the
    // cursor.
    if (start >= from && InnerBytesMatch(&scan->needle, scan->text, start)) {
      return start;
    }
  }
  // The starts in [base, base + span) are known. A kernel that learnt
  // nothing leaves no span, and base may then lie past the end.
  const uint32_t known = base + scan->rest.span;
  const uint32_t start = scan->rest.span != 0 && known > from ? known : from;
  const uint32_t found =
      scan->find(&scan->needle, scan->text, scan->n, start, &scan->rest);
  scan->restBase = found + 1;
  return found;
}

// Kind SepFoldVerify: upper-cased copies of the candidate and the
// separator must be equal, so double-byte characters match byte for byte.
bool Verified(const SeparatorScan* scan, uint32_t hit) {
  std::memcpy(scan->candidateUpper, scan->text + hit, scan->L);
  UpperAsciiSjis(scan->candidateUpper, scan->L);
  return std::memcmp(scan->candidateUpper, scan->patternUpper, scan->L) == 0;
}

}  // namespace

bool StartSeparatorScan(SeparatorScan* scan, SepKind kind,
                        const unsigned char* text, uint32_t n,
                        const unsigned char* P, uint32_t L, bool tableFilled) {
  *scan = SeparatorScan{
      kind, text,  n, P, L, 0, 0, nullptr, nullptr, {}, ActiveSearchFunction(),
      0,    {0, 0}};
  PrepareNeedle(&scan->needle, P, L, KindFolds(kind));
  if (kind == SepFoldVerify) {
    const size_t size = size_t{L} + 1;
    scan->patternUpper = static_cast<unsigned char*>(HeapAllocate(size));
    if (scan->patternUpper == nullptr) return false;
    scan->candidateUpper = static_cast<unsigned char*>(HeapAllocate(size));
    if (scan->candidateUpper == nullptr) {
      StopSeparatorScan(scan);
      return false;
    }
  }
  if (KindFolds(kind)) {
    BuildFoldedSkipTable(P, L);
  } else if (!tableFilled) {
    BuildSkipTable(P, L);
  }
  if (kind == SepFoldVerify) {
    std::memcpy(scan->patternUpper, P, L);
    UpperAsciiSjis(scan->patternUpper, L);
  }
  return true;
}

bool NextOccurrence(SeparatorScan* scan, uint32_t* hit) {
  for (;;) {
    const uint32_t candidate = NextCandidate(scan);
    if (candidate >= scan->n) break;
    if (scan->kind == SepPlain) {
      scan->from = candidate + scan->L;
      *hit = candidate;
      return true;
    }
    scan->cursor = StepToBoundary(scan->text, scan->cursor, candidate);
    if (scan->cursor == candidate) {
      if (scan->kind != SepFoldVerify || Verified(scan, candidate)) {
        scan->cursor = candidate + scan->L;
        scan->from = scan->cursor;
        *hit = candidate;
        return true;
      }
      // Failed verification: go on after the character at the candidate.
      scan->cursor += CharLen(scan->text, scan->n, scan->cursor);
    }
    // Otherwise the candidate began on a trail byte; the cursor stands just
    // after that double-byte character.
    scan->from = scan->cursor;
  }
  scan->from = scan->n;
  StopSeparatorScan(scan);
  return false;
}

void StopSeparatorScan(SeparatorScan* scan) {
  HeapRelease(scan->patternUpper);
  HeapRelease(scan->candidateUpper);
  scan->patternUpper = nullptr;
  scan->candidateUpper = nullptr;
}
