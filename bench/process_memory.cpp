/*
 * Sets two malloc options for the whole process.
 */
#include "bench/process_memory.h"

#include <malloc.h>

#include <climits>

namespace bench {

void KeepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace bench
