#include "ops/output_buffer.h"

#include <cstddef>
#include <cstdint>

#include "plugin/heap.h"

namespace {

// The capacity that holds the longest result the host accepts, plus the
// byte that always stays unwritten.
constexpr uint64_t kMaxCapacity = kMaxResultLength + 1;

void* Allocate(uint64_t size) {
  if (size > SIZE_MAX) return nullptr;
  return HeapAllocate(static_cast<size_t>(size));
}

}  // namespace

bool ObtainOutputBuffer(OutputBuffer* out, uint32_t sourceLength,
                        uint32_t oldLength, uint32_t newLength,
                        bool firstOnly) {
  *out = OutputBuffer{nullptr, 0, 0, 0, 0, 0, false, false};
  if (newLength <= oldLength) {
    // The output never outgrows the source.
    out->capacity = uint64_t{sourceLength} + 1;
    out->data = static_cast<unsigned char*>(Allocate(out->capacity));
    return out->data != nullptr;
  }
  const uint64_t d = newLength - oldLength;
  uint64_t G = (firstOnly || d > 1024) ? d + 1 : 1024;
  G = G / d * d;
  uint64_t capacity;
  for (;;) {
    // Never more room than the longest result the host can hold.
    capacity = uint64_t{sourceLength} + G + 1;
    if (capacity > kMaxCapacity) capacity = kMaxCapacity;
    out->data = static_cast<unsigned char*>(Allocate(capacity));
    if (out->data != nullptr) break;
    if (G < 2 * d) return false;
    G = G / 2 / d * d;
  }
  out->capacity = capacity;
  out->growth = static_cast<uint32_t>(d);
  out->step = G;
  // Replacements that fit: K, or fewer when the room was cut at the limit.
  const uint64_t fits = (capacity - 1 - sourceLength) / d;
  out->perStep = fits < G / d ? fits : G / d;
  out->grows = true;
  return true;
}

bool GrowOutputBuffer(OutputBuffer* out, uint32_t sourceLength, uint64_t made) {
  const uint64_t d = out->growth;
  // The first growth adds G, each later one twice the one before, so the
  // total copying stays linear in the output. Every step is a multiple of d.
  const uint64_t step = out->grown ? out->step * 2 : out->step;
  uint64_t capacity = out->capacity + step;
  // Room is never made past the longest result the host can hold; a
  // replacement beyond it fails instead of writing past the block.
  if (capacity > kMaxCapacity) capacity = kMaxCapacity;
  if (capacity > out->capacity) {
    if (capacity > SIZE_MAX) return false;
    void* grown = HeapGrow(out->data, static_cast<size_t>(capacity));
    if (grown == nullptr) return false;
    out->data = static_cast<unsigned char*>(grown);
    out->capacity = capacity;
  }
  // The output is at most sourceLength + made * d bytes so far; K more
  // replacements add at most K * d.
  const uint64_t bound = uint64_t{sourceLength} + made * d;
  const uint64_t fits = capacity > bound + 1 ? (capacity - 1 - bound) / d : 0;
  out->step = step;
  out->grown = true;
  out->perStep = fits < step / d ? fits : step / d;
  return true;
}

void ReleaseOutputBuffer(OutputBuffer* out) {
  HeapRelease(out->data);
  out->data = nullptr;
}
