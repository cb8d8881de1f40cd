// The number of fields of a text cut at a separator.
#pragma once

#include <cstdint>

#include "ops/method_rules.h"
#include "ops/text_span.h"

// The spans are read through references: see NthField.
FieldCount CountFields(const TextSpan& source, const TextSpan& separator,
                       bool folds);
