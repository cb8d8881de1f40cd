#include "ops/output_buffer.h"

#include <cstddef>
#include <cstring>

#include "plugin/heap.h"

bool ObtainOutputBuffer(OutputBuffer* out, uint32_t limit) {
  *out = OutputBuffer{nullptr, limit, 0};
  out->data =
      static_cast<unsigned char*>(HeapAllocate(size_t{limit} + size_t{1}));
  return out->data != nullptr;
}

bool AppendToOutput(OutputBuffer* out, const unsigned char* bytes,
                    uint32_t count) {
  if (count > out->limit - out->written) return false;
  if (count == 0) return true;
  std::memcpy(out->data + out->written, bytes, count);
  out->written += count;
  return true;
}

void ReleaseOutputBuffer(OutputBuffer* out) {
  HeapRelease(out->data);
  out->data = nullptr;
}
