// The output buffer of a replacement: sized from the three lengths so that
// K replacements fit before it has to grow, and grown in doubling steps so
// that the copying stays linear in the output.
#pragma once

#include <cstdint>

struct OutputBuffer {
  unsigned char* data;
  uint64_t capacity;  // bytes obtained from the heap
  uint64_t written;   // never reaches the last byte
  uint32_t growth;    // d: newString length minus oldString length, or 0
  uint64_t step;      // G of the first request, then the last growth
  uint64_t perStep;   // K: replacements that fit before the next growth
  bool grows;         // false when newString is not longer than oldString
  bool grown;         // at least one growth made
};

// Longest result the host can hold: its string length is a signed 32-bit
// value.
constexpr uint64_t kMaxResultLength = 2147483647u;

// The first request (and its retries, with ever smaller steps). False when
// the heap refuses at every size tried.
bool ObtainOutputBuffer(OutputBuffer* out, uint32_t sourceLength,
                        uint32_t oldLength, uint32_t newLength, bool firstOnly);

// Room for the next K replacements, after `made` replacements over a source
// of `sourceLength` bytes. False when the heap refuses; the block stays
// with *out.
bool GrowOutputBuffer(OutputBuffer* out, uint32_t sourceLength, uint64_t made);

void ReleaseOutputBuffer(OutputBuffer* out);
