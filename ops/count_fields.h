// The number of fields of a text cut at a separator.
#pragma once

#include <cstdint>

#include "ops/text_span.h"

struct FieldCount {
  uint32_t count;  // 0 for an empty source, 1 for an empty separator
  int16_t status;
};

FieldCount CountFields(TextSpan source, TextSpan separator, int16_t checkType);
