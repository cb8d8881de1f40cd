// Field number `fieldNumber` (from 1) of a text cut at a separator.
#pragma once

#include <cstdint>

#include "ops/text_span.h"

// The field: `length` bytes at offset `start` of the source. A source with
// fewer fields gives the empty field outside it (`inSource` false). On a
// failure the field is empty, at the source's start. Written through a
// pointer and the spans read through references, so that no field of
// these small records travels packed with its neighbours (a packed
// record is stored in pieces and loaded whole, which stalls the load).
struct FieldPlace {
  uint32_t start;
  uint32_t length;
  bool inSource;
  int16_t status;
};

void NthField(const TextSpan& source, const TextSpan& separator,
              int32_t fieldNumber, bool folds, FieldPlace* field);
