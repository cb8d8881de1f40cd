// The plug-in's output block kept between calls, for tests: one put in
// place, and the scripted heap's live blocks beside it (it stays live
// between calls by design).
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/kept_output.h"
#include "sjis/heap.h"
#include "tests/support/scripted_heap.h"

inline int LiveBlocksBesideKept() {
  return scripted_heap::LiveBlocks() - (gKeptOutput.data != nullptr ? 1 : 0);
}

// Replaces the kept block by a new one of `capacity` result bytes (false
// when the heap refuses).
inline bool KeepOutputBlock(uint32_t capacity) {
  ReleasePluginOutput();
  auto* block = static_cast<unsigned char*>(HeapAllocate(size_t{capacity} + 1));
  if (block != nullptr) gKeptOutput = KeptOutput{block, capacity};
  return block != nullptr;
}
