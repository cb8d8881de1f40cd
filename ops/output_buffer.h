// The output buffer of a replacement: one block from the heap, requested
// once at the size the result needs plus one byte that stays unwritten, or
// a block kept from an earlier replacement that is large enough.
#pragma once

#include <cstdint>
#include <cstring>

#include "ops/method_rules.h"
#include "sjis/debug_check.h"

struct OutputBuffer {
  unsigned char* data;
  uint32_t limit;    // bytes that may be written: the block is one longer
  uint32_t written;  // never above limit
  bool fromKept;     // the block is the kept one, which stays kept
};

// An output block kept between replacements, so that a result is written
// into warm pages instead of fresh ones: a block from the heap of
// capacity + 1 bytes, or none (data null). Whoever owns one must make
// sure that no two replacements use it at the same time.
struct KeptOutput {
  unsigned char* data;
  uint32_t capacity;  // bytes a result may have in it
};

// The largest block kept: a result of up to this many bytes leaves its
// block kept; a longer one releases it.
constexpr uint32_t kKeptOutputMost = uint32_t{64} << 20;

// A buffer for `limit` bytes (at most kMaxResultLength): the kept block
// when there is one of that capacity, and otherwise one request of
// limit + 1 bytes, the kept block released first. False when the heap
// refuses. `kept` may be null: nothing is kept then.
bool ObtainOutputBuffer(OutputBuffer* out, uint32_t limit, KeptOutput* kept);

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

// Appends `count` bytes. The callers size the buffer for at least all they
// append (a new string that is not longer: the source's length), so the
// count always fits. Inline: the replacement calls it twice
// per occurrence.
inline void AppendToOutput(OutputBuffer* out, const unsigned char* bytes,
                           uint32_t count) {
  VOK_DCHECK(out->limit - out->written >= count);
  CopyRun(out->data + out->written, bytes, count);
  out->written += count;
}

// Gives the block back: the kept one stays kept, a new one no larger than
// kKeptOutputMost becomes the kept one (`kept` not null), and any other is
// released.
void ReleaseOutputBuffer(OutputBuffer* out, KeptOutput* kept);

// Releases the kept block, if there is one.
void ReleaseKeptOutput(KeptOutput* kept);
