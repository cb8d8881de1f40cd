/*
 * Turns a separator's rule and bytes into the state a block kernel works on, then hands each
 * request to that kernel. Starting a scan fixes the byte tests, picks the function table and, for
 * a verified rule, allocates two buffers. Later calls choose their entry in that table by the
 * state's kind and go on from the position the state holds. The state points at the caller's text
 * and separator without copying them, so both must outlive the scan.
 */
#include "sjis/separator_scan.h"

#include <cstring>

#include "sjis/heap.h"
#include "sjis/scan_kernels.h"
#include "sjis/sjis_chars.h"

namespace {

constexpr uint32_t kNoLeadBreak = UINT32_MAX;

// Folding needs p to be a letter: OR with 0x20 alone would also join pairs such as 0x40 and 0x60.
bool SameByte(unsigned char text, unsigned char p, bool folds) {
  return text == p ||
         (folds && IsAsciiLetter(p) && (text | 0x20) == (p | 0x20));
}

// Longer separators are taken as overlapping, which is always exact; the
// test costs at most this squared.
constexpr uint32_t kBorderTestLimit = 64;

// Whether one occurrence can begin inside another: some proper suffix of
// the separator matches its prefix.
bool CanOverlapItself(const unsigned char* P, uint32_t L, bool folds) {
  if (L > kBorderTestLimit) return true;
  // Each shift lays the separator over itself and compares the overlap. For "aba", shift 2
  // compares the last a with the first and reaches the end, so it overlaps; for "ab", shift 1
  // fails at once.
  for (uint32_t shift = 1; shift < L; ++shift) {
    uint32_t j = 0;
    while (shift + j < L && SameByte(P[shift + j], P[j], folds)) ++j;
    if (shift + j == L) return true;
  }
  return false;
}

// Whether the separator's last byte is a lead byte that no trail follows
// inside it.
bool EndsInLoneLead(const unsigned char* P, uint32_t L) {
  // The walk ends at L - 1 when the last byte is a character of its own, and at L when it is a
  // trail. Bytes 41 83 end at 1 on a lead, giving true; 83 41 end at 2, giving false.
  uint32_t i = 0;
  while (i + 1 < L) i += CharLen(P, L, i);
  return i == L - 1 && IsSjisLead(P[i]);
}

}  // namespace

// Needs a verified scan and at + L within the text. It overwrites the shared candidate buffer, so
// the text itself stays unchanged.
bool VerifyFoldedHit(const ScanState* scan, uint32_t at) {
  std::memcpy(scan->candidateUpper, scan->text + at, scan->L);
  UpperAsciiSjis(scan->candidateUpper, scan->L);
  return std::memcmp(scan->candidateUpper, scan->patternUpper, scan->L) == 0;
}

bool StartSeparatorScan(SeparatorScan* scan, SeparatorRule rule,
                        const unsigned char* text, uint32_t n,
                        const unsigned char* P, uint32_t L) {
  const bool folds = rule.folds;
  const unsigned char first = P[0];
  const unsigned char last = P[L - 1];
  const unsigned char firstOr = folds && IsAsciiLetter(first) ? 0x20 : 0;
  const unsigned char lastOr = folds && IsAsciiLetter(last) ? 0x20 : 0;
  // Only a three-byte separator has a middle byte to test; for other lengths P[1] may not exist,
  // and zero stands in.
  const unsigned char second = L == 3 ? P[1] : 0;
  const unsigned char secondOr = folds && IsAsciiLetter(second) ? 0x20 : 0;
  // A first byte outside the trail class always starts a character, so
  // such a separator needs no boundary test.
  const bool boundary = !rule.anywhere && IsSjisTrail(first);
  const bool loneLead = boundary && EndsInLoneLead(P, L);
  const bool verify = rule.verified;
  const bool sequential = loneLead || CanOverlapItself(P, L, folds);
  const bool simple = !sequential && !verify && L <= 2;
  // Every member named: a short call pays for no block fill.
  scan->state = ScanState{
      .text = text,
      .n = n,
      .P = P,
      .L = L,
      .firstOr = firstOr,
      .firstValue = static_cast<unsigned char>(first | firstOr),
      .lastOr = lastOr,
      .lastValue = static_cast<unsigned char>(last | lastOr),
      .folds = folds,
      .boundary = boundary,
      .verify = verify,
      .sequential = sequential,
      .loneLead = loneLead,
      .simple = simple,
      .kind = static_cast<unsigned char>(ScanKindIndex(boundary, simple)),
      .head = SeparatorHead(),
      .patternUpper = nullptr,
      .candidateUpper = nullptr,
      .base = 0,
      .carry = 0,
      .carryAt = 0,
      .nextAllowed = 0,
      .leadBreak = kNoLeadBreak,
      .pending = 0,
      .pendingBase = 0,
      .done = L > n,
      .secondOr = secondOr,
      .secondValue = static_cast<unsigned char>(second | secondOr),
  };
  ScanState& s = scan->state;
  scan->functions = ActiveScanFunctions();
  if (L > 3) {
    for (uint32_t j = 0; j < sizeof s.head.value; ++j) {
      // The check against L keeps the fill from reading past a separator shorter than 64 bytes.
      const unsigned char p = j < L ? P[j] : 0;
      s.head.orBits[j] = folds && IsAsciiLetter(p) ? 0x20 : 0;
      s.head.value[j] = static_cast<unsigned char>(p | s.head.orBits[j]);
    }
  }
  if (verify) {
    const size_t size = size_t{L} + 1;
    s.patternUpper = static_cast<unsigned char*>(HeapAllocate(size));
    if (s.patternUpper == nullptr) return false;
    s.candidateUpper = static_cast<unsigned char*>(HeapAllocate(size));
    if (s.candidateUpper == nullptr) {
      // Releases patternUpper, which was already obtained, so a failed start leaves nothing for
      // the caller to stop.
      StopSeparatorScan(scan);
      return false;
    }
    std::memcpy(s.patternUpper, P, L);
    UpperAsciiSjis(s.patternUpper, L);
  }
  return true;
}

void RestartSeparatorScan(SeparatorScan* scan, const unsigned char* text,
                          uint32_t n) {
  ScanState& s = scan->state;
  s.text = text;
  s.n = n;
  s.base = 0;
  s.carry = 0;
  s.carryAt = 0;
  s.nextAllowed = 0;
  s.leadBreak = kNoLeadBreak;
  s.pending = 0;
  s.pendingBase = 0;
  // Worked out again because the new text may be shorter than the separator even if the old one
  // was not.
  s.done = s.L > n;
}

uint64_t CountOccurrences(SeparatorScan* scan) {
  return scan->functions->count[scan->state.kind](&scan->state);
}

uint64_t FindNthOccurrence(SeparatorScan* scan, uint64_t k, uint32_t* last,
                           uint32_t* beforeLast) {
  return scan->functions->nth[scan->state.kind](&scan->state, k, last,
                                                beforeLast);
}

uint32_t NextOccurrences(SeparatorScan* scan, uint32_t* out, uint32_t max) {
  return scan->functions->batch[scan->state.kind](&scan->state, out, max);
}

uint32_t NextOccurrencesAt(SeparatorScan* scan, uint64_t* out, uint32_t max,
                           uint64_t base) {
  return scan->functions->batchAt[scan->state.kind](&scan->state, out, max,
                                                    base);
}

uint64_t CopyReplacingOccurrences(SeparatorScan* scan, ReplaceTarget* target) {
  return scan->functions->replace[scan->state.kind](&scan->state, target);
}

// A caller that loops until false needs no stop of its own, but one that leaves earlier does.
// After false the buffers are gone, so the scan cannot be restarted.
bool NextOccurrence(SeparatorScan* scan, uint32_t* hit) {
  if (NextOccurrences(scan, hit, 1) == 1) return true;
  StopSeparatorScan(scan);
  return false;
}

void StopSeparatorScan(SeparatorScan* scan) {
  HeapRelease(scan->state.patternUpper);
  HeapRelease(scan->state.candidateUpper);
  // Cleared so that a second stop, such as one after NextOccurrence has ended the scan, does not
  // release the same buffers again.
  scan->state.patternUpper = nullptr;
  scan->state.candidateUpper = nullptr;
}
