/* The offsets of a pattern's occurrences, gathered without the GIL, and
 * handed to Python as a memoryview of uint64 ('Q'). */
#ifndef VOKSTR_PYTHON_OFFSETS_H
#define VOKSTR_PYTHON_OFFSETS_H

#include "common.h"

typedef struct {
  uint64_t* at;
  size_t n;
  size_t cap;
} vok_py_offsets;

/* Appends to `out` the offsets of the first `most` occurrences (all with
 * UINT64_MAX). Needs no GIL. Returns a library status; on a failure `out`
 * still owns what it holds. */
int vok_py_gather(const char* text, size_t len, const char* pattern,
                  size_t pattern_len, unsigned flags, uint64_t most,
                  vok_py_offsets* out);

void vok_py_offsets_free(vok_py_offsets* offsets);

/* A read-only memoryview of format 'Q' over the offsets, which it takes
 * over (`offsets` is left empty). NULL with an exception on a failure. */
PyObject* vok_py_offsets_view(vok_py_offsets* offsets);

/* Makes the type behind vok_py_offsets_view; 0, or -1 with an exception. */
int vok_py_offsets_ready(void);

#endif
