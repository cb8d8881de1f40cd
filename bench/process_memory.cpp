#include "bench/process_memory.h"

#include <malloc.h>

#include <climits>

namespace bench {

void KeepFreedMemory() {
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

}  // namespace bench
