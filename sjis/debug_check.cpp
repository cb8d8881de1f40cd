#include "sjis/debug_check.h"

#if defined(VOK_DEBUG_CHECKS)
#include <cstdio>
#include <cstdlib>

// GCOVR_EXCL_START: fails only through a broken precondition.
void DebugCheck(bool holds, const char* condition, const char* file,
                int line) noexcept {
  if (holds) return;
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
  std::abort();
}
// GCOVR_EXCL_STOP
#endif
