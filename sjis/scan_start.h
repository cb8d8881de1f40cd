// The scan of a text for a separator (or an old string, L >= 1 bytes), of
// the kind its bytes and the folding of letters give.
#pragma once

#include <cstdint>

#include "sjis/separator_scan.h"

// Over text[0, n). False when the heap refuses a working buffer; the scan
// then holds nothing.
inline bool StartScanOf(SeparatorScan* scan, const unsigned char* text,
                        uint32_t n, const unsigned char* P, uint32_t L,
                        bool folds) {
  return StartSeparatorScan(scan, ClassifySeparator(P, L, folds), text, n, P,
                            L);
}
