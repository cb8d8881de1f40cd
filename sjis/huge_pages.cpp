#include "sjis/huge_pages.h"

#include <cstdint>

#include "sjis/debug_check.h"

#if defined(__linux__)
#include <sys/mman.h>

void VokAdviseHugePages(void* block, size_t size) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  if (block == nullptr || size < VOK_HUGE_ADVICE_FROM) return;
  const auto at = reinterpret_cast<uintptr_t>(block);
  const uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (at + size) & ~(kHugePage - 1);
  VOK_DCHECK(end > begin);
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
#else
// The Windows heap offers no such advice to a block it hands out.
void VokAdviseHugePages(void*, size_t) {}
#endif
