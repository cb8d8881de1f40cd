// The output buffer of a replacement: one block from the heap, requested
// once at the size the result needs plus one byte that stays unwritten.
#pragma once

#include <cstdint>
#include <cstring>

struct OutputBuffer {
  unsigned char* data;
  uint32_t limit;    // bytes that may be written: the block is one longer
  uint32_t written;  // never above limit
};

// Longest result the host can hold: its string length is a signed 32-bit
// value.
constexpr uint64_t kMaxResultLength = 2147483647u;

// One request of limit + 1 bytes (limit at most kMaxResultLength). False
// when the heap refuses.
bool ObtainOutputBuffer(OutputBuffer* out, uint32_t limit);

// Appends `count` bytes. False, with nothing written, when they would pass
// the limit. Inline: the replacement calls it twice per occurrence.
inline bool AppendToOutput(OutputBuffer* out, const unsigned char* bytes,
                           uint32_t count) {
  if (count > out->limit - out->written) return false;
  if (count == 0) return true;
  std::memcpy(out->data + out->written, bytes, count);
  out->written += count;
  return true;
}

void ReleaseOutputBuffer(OutputBuffer* out);
