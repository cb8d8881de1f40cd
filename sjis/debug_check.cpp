#include "sjis/debug_check.h"

#if defined(VOK_DEBUG_CHECKS)
#include <cstdio>
#include <cstdlib>

void DebugCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}
#endif
