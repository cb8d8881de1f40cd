// How a separator (or the old string of a replacement) is searched for:
// the three facts the scan reads, decided from its bytes and whether
// letters fold.
#pragma once

#include <cstdint>

struct SeparatorRule {
  // Accepted at any byte: the separator can never begin inside a
  // character. Otherwise only where a character starts (which the scan
  // checks only for a first byte of the trail class).
  bool anywhere;
  bool folds;     // single-byte letters match in either case
  bool verified;  // each hit's double-byte characters compared exactly, so
                  // that folding never joins two of them
};

// The rule of the separator P of L bytes (L >= 1), with single-byte
// letters matched in either case when `folds`, and every byte compared
// exactly otherwise.
SeparatorRule ClassifySeparator(const unsigned char* P, uint32_t L, bool folds);
