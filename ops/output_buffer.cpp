#include "ops/output_buffer.h"

#include <cstddef>

#include "sjis/heap.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__)
// A block this large comes from fresh pages on every call (glibc maps it
// anew above its mmap threshold): asking for transparent huge pages on the
// whole 2 MB pages inside it cuts its page faults about 500-fold where
// they are in madvise mode. Smaller blocks come back warm from the heap.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kHugeAdviceFrom = 4 * kHugePage;

void AdviseHugePages(const unsigned char* block, size_t size) {
  if (size < kHugeAdviceFrom) return;
  const auto at = reinterpret_cast<uintptr_t>(block);
  const uintptr_t begin = (at + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (at + size) & ~(kHugePage - 1);
  VOK_DCHECK(end > begin);
  // Advice only: a kernel without huge pages refuses, and nothing changes.
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}
#else
// The Windows heap offers no such advice to a block it hands out.
void AdviseHugePages(const unsigned char*, size_t) {}
#endif

}  // namespace

bool ObtainOutputBuffer(OutputBuffer* out, uint32_t limit, KeptOutput* kept) {
  VOK_DCHECK(limit <= kMaxResultLength);
  *out = OutputBuffer{nullptr, limit, 0, false};
  if (kept != nullptr && kept->data != nullptr) {
    if (kept->capacity >= limit) {
      out->data = kept->data;
      out->fromKept = true;
      return true;
    }
    // Too small: released before the larger request, so that both are
    // never held at once.
    ReleaseKeptOutput(kept);
  }
  const size_t size = size_t{limit} + size_t{1};
  out->data = static_cast<unsigned char*>(HeapAllocate(size));
  if (out->data == nullptr) return false;
  AdviseHugePages(out->data, size);
  return true;
}

void ReleaseOutputBuffer(OutputBuffer* out, KeptOutput* kept) {
  if (!out->fromKept) {
    if (kept != nullptr && out->limit <= kKeptOutputMost) {
      VOK_DCHECK(kept->data == nullptr);
      *kept = KeptOutput{out->data, out->limit};
    } else {
      HeapRelease(out->data);
    }
  }
  out->data = nullptr;
}

void ReleaseKeptOutput(KeptOutput* kept) {
  HeapRelease(kept->data);
  *kept = KeptOutput{nullptr, 0};
}
