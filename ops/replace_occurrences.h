// The source with every accepted occurrence of an old string (or only the
// first) replaced by a new string.
#pragma once

#include <cstdint>

#include "ops/output_buffer.h"
#include "ops/text_span.h"

// What to build: nothing (the null string, on a failure or an empty
// source), or `text`, which lies in the source when nothing was replaced
// and otherwise in `output`, the block the replacement holds until
// ReleaseReplaced.
struct Replaced {
  bool build;
  TextSpan text;
  OutputBuffer output;  // data null when none is held
  int16_t status;
};

// `kept`, when not null, is the output block kept between calls that the
// result is written into when it is large enough (see ObtainOutputBuffer);
// ReleaseReplaced must then be given the same.
Replaced ReplaceOccurrences(TextSpan source, TextSpan oldString,
                            TextSpan newString, bool folds, bool firstOnly,
                            KeptOutput* kept);

// Gives the output block back, if one is held: to `kept`, or to the heap.
void ReleaseReplaced(Replaced* replaced, KeptOutput* kept);
