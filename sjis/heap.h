// All working memory of the library comes through these two calls, so
// that tests can put a scripted heap in place of the C heap.
#pragma once

#include <cstddef>

// A new block of `size` bytes, or null when the heap refuses.
void* HeapAllocate(size_t size);

void HeapRelease(void* block);
