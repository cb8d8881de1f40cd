// The C library's searches and replacements over one text and pattern,
// cut into pieces of a chosen size, held against the naive model: the
// count (all, and up to 2), every occurrence walked 1, 3 and 1000 at a
// time and one at a time as vok_find finds it (each call starting afresh
// where that costs no more than 16 MiB of look-back and scan, and one
// search going on), the first occurrence from every offset by both ways
// (a spread of offsets in texts over 256 bytes), and replacements of the
// first, the first two and every occurrence. Shared by the C library's
// tests and the differential fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace capi_check {

// Empty when every answer agrees with the model; else what differed.
std::string Fault(const std::string& text, const std::string& pattern,
                  bool folds, size_t pieceLimit);

}  // namespace capi_check
