/*
 * Forwards to the C heap, so releasing null does nothing.
 */
#include <cstdlib>

#include "sjis/heap.h"

void* HeapAllocate(size_t size) { return std::malloc(size); }

void HeapRelease(void* block) { std::free(block); }
