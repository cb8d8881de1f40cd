// The output buffer of a replacement: one block from the heap, requested
// once at the size the result needs plus one byte that stays unwritten.
#pragma once

#include <cstdint>
#include <cstring>

#include "sjis/debug_check.h"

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

// Copies `count` bytes. Runs of up to 32 bytes, the common case when hits
// are dense, are moved by two overlapping loads and stores of a fixed
// width inside [0, count) of both sides, so no library call is made for
// them.
inline void CopyRun(unsigned char* to, const unsigned char* from,
                    uint32_t count) {
  if (count < 4) {
    if (count == 0) return;
    const unsigned char first = from[0], middle = from[count / 2],
                        last = from[count - 1];
    to[0] = first;
    to[count / 2] = middle;
    to[count - 1] = last;
  } else if (count < 8) {
    uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + count - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + count - 4, &tail, 4);
  } else if (count < 16) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + count - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + count - 8, &tail, 8);
  } else if (count <= 32) {
    unsigned char head[16], tail[16];
    std::memcpy(head, from, 16);
    std::memcpy(tail, from + count - 16, 16);
    std::memcpy(to, head, 16);
    std::memcpy(to + count - 16, tail, 16);
  } else {
    std::memcpy(to, from, count);
  }
}

// Appends `count` bytes. The callers size the buffer for exactly what they
// append, so the count always fits. Inline: the replacement calls it twice
// per occurrence.
inline void AppendToOutput(OutputBuffer* out, const unsigned char* bytes,
                           uint32_t count) {
  VOK_DCHECK(out->limit - out->written >= count);
  CopyRun(out->data + out->written, bytes, count);
  out->written += count;
}

void ReleaseOutputBuffer(OutputBuffer* out);
