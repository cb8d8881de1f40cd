/*
 * Lends out result blocks and takes them back, with fromKept recording at the start whether the
 * block still belongs to the caller's KeptOutput when it is returned.
 */
#include "ops/output_buffer.h"

#include <cstddef>

#include "sjis/heap.h"
#include "sjis/huge_pages.h"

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
  VokAdviseHugePages(out->data, size);
  return true;
}

void ReleaseOutputBuffer(OutputBuffer* out, KeptOutput* kept) {
  if (!out->fromKept) {
    if (kept != nullptr && out->limit <= kKeptOutputMost) {
      // Storing the block overwrites nothing: obtaining it either found no kept block or released
      // one that was too small.
      VOK_DCHECK(kept->data == nullptr);
      *kept = KeptOutput{out->data, out->limit};
    } else {
      HeapRelease(out->data);
    }
  }
  // ReleaseReplaced tests this pointer, so clearing it keeps a repeated call from releasing the
  // block twice.
  out->data = nullptr;
}

void ReleaseKeptOutput(KeptOutput* kept) {
  HeapRelease(kept->data);
  *kept = KeptOutput{nullptr, 0};
}
