// The scan of a text for a separator (or an old string, L >= 1 bytes), of
// the kind its bytes and the comparison mode give.
#pragma once

#include "ops/text_span.h"
#include "sjis/separator_scan.h"
#include "sjis/short_scan.h"

// False when the heap refuses a working buffer; the scan then holds
// nothing.
inline bool StartScanOf(SeparatorScan* scan, TextSpan text, TextSpan sep,
                        int16_t checkType) {
  const SeparatorRule rule =
      ClassifySeparator(sep.bytes, sep.length, checkType);
  return StartSeparatorScan(scan, rule, text.bytes, text.length, sep.bytes,
                            sep.length);
}

// Whether the text is short and the separator one byte, so that one pass
// over the text (sjis/short_scan.h) does the whole search.
inline bool TakesShortPass(TextSpan text, TextSpan sep) {
  return sep.length == 1 && text.length <= kShortTextLimit;
}
