// Field number `fieldNumber` (from 1) of a text cut at a separator.
#pragma once

#include <cstdint>

#include "ops/text_span.h"

// The field: `length` bytes at offset `start` of the source. A source with
// fewer fields gives the empty field outside it (`inSource` false). On a
// failure the field is empty, at the source's start.
struct FieldPlace {
  uint32_t start;
  uint32_t length;
  bool inSource;
  int16_t status;
};

FieldPlace NthField(TextSpan source, TextSpan separator, int32_t fieldNumber,
                    int16_t checkType);
