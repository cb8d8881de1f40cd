// The number of fields of a text cut at a separator.
#pragma once

#include <cstdint>

#include "ops/text_span.h"

// The largest count the host's signed 32-bit result holds.
constexpr uint32_t kMaxFieldCount = 2147483647u;

struct FieldCount {
  // 0 for an empty source, 1 for an empty separator; at most
  // kMaxFieldCount
  uint32_t count;
  int16_t status;
};

// The spans are read through references: see NthField.
FieldCount CountFields(const TextSpan& source, const TextSpan& separator,
                       bool folds);
