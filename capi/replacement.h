// The replacement of the C library: the result sized by a count, requested
// once from the caller's allocator, and written there piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/query.h"
#include "include/vokstr.h"

struct Replacement {
  const unsigned char* with;
  size_t withLength;
  uint64_t most;  // at least 1
  vok_alloc_fn alloc;
  void* context;
};

// The statuses and results of vok_replace.
int ReplaceIn(const Query& q, const Replacement& r, void** result,
              size_t* resultLength, uint64_t* replaced);
