#include "sjis/debug_check.h"

#if defined(VOK_DEBUG_CHECKS)
#include <cstdio>
#include <cstdlib>

void DebugCheck(bool holds, const char* condition, const char* file,
                int line) noexcept {
  if (holds) return;
  // GCOVR_EXCL_START: reached only through a broken precondition.
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
  // GCOVR_EXCL_STOP
}
#endif
