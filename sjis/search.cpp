#include "sjis/search.h"

#include "sjis/sjis_chars.h"
#include "sjis/skip_table.h"

namespace {

struct ExactBytes {
  static unsigned char Map(unsigned char b) { return b; }
};
struct FoldedBytes {
  static unsigned char Map(unsigned char b) { return AsciiUpper(b); }
};

// q is the text offset under the pattern's last byte. The skip loop hops by
// table entries until that byte is the pattern's last byte (entry 0), which
// is then not compared again; the rest is compared backwards.
template <typename Bytes>
uint32_t Search(const unsigned char* text, const unsigned char* P, uint32_t n,
                uint32_t L) {
  if (L > n) return n;
  uint32_t q = L - 1;
  for (;;) {
    while (q < n && SkipTable[text[q]] != 0) q += SkipTable[text[q]];
    if (q >= n) return n;
    uint32_t j = L - 1;
    while (j > 0 && Bytes::Map(P[j - 1]) == Bytes::Map(text[q - (L - j)])) {
      --j;
    }
    if (j == 0) return q - (L - 1);
    const uint32_t r = q - (L - j);
    const uint32_t c = r + SkipTable[Bytes::Map(text[r])];
    q = c > q ? c : q + 1;
  }
}

}  // namespace

uint32_t SearchExact(const unsigned char* text, const unsigned char* P,
                     uint32_t n, uint32_t L) {
  return Search<ExactBytes>(text, P, n, L);
}

uint32_t SearchFolded(const unsigned char* text, const unsigned char* P,
                      uint32_t n, uint32_t L) {
  return Search<FoldedBytes>(text, P, n, L);
}
