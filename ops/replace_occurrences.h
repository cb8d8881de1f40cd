// The source with every accepted occurrence of an old string (or only the
// first) replaced by a new string.
#pragma once

#include <cstdint>

#include "ops/output_buffer.h"
#include "ops/text_span.h"

// What to build: nothing (the null string, on a failure or an empty
// source), or `text`, which lies in the source when nothing was replaced
// and otherwise in `output`, the block the replacement owns until
// ReleaseReplaced.
struct Replaced {
  bool build;
  TextSpan text;
  OutputBuffer output;  // data null when none is held
  int16_t status;
};

Replaced ReplaceOccurrences(TextSpan source, TextSpan oldString,
                            TextSpan newString, int16_t checkType,
                            bool firstOnly);

// Releases the output block, if one is held.
void ReleaseReplaced(Replaced* replaced);
