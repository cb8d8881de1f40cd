/*
 * Forwards to the C allocator; a failed HeapGrow leaves `block` allocated.
 */
#include <cstdlib>

#include "plugin/heap.h"

void* HeapAllocate(size_t size) { return std::malloc(size); }

void* HeapGrow(void* block, size_t size) { return std::realloc(block, size); }

void HeapRelease(void* block) { std::free(block); }
