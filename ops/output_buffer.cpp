#include "ops/output_buffer.h"

#include <cstddef>

#include "sjis/heap.h"

bool ObtainOutputBuffer(OutputBuffer* out, uint32_t limit) {
  VOK_DCHECK(limit <= kMaxResultLength);
  *out = OutputBuffer{nullptr, limit, 0};
  out->data =
      static_cast<unsigned char*>(HeapAllocate(size_t{limit} + size_t{1}));
  return out->data != nullptr;
}

void ReleaseOutputBuffer(OutputBuffer* out) {
  HeapRelease(out->data);
  out->data = nullptr;
}
