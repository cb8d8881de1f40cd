// The bytes a text operation works on: `length` bytes at `bytes`, which is
// never null (an empty text points at a readable byte).
#pragma once

#include <cstdint>

struct TextSpan {
  const unsigned char* bytes;
  uint32_t length;
};
