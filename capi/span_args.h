// The byte spans the C library's functions take: a pointer and a length.
#pragma once

#include <cstddef>

// A span may be null only when it is empty.
inline bool SpanOk(const void* bytes, size_t length) {
  return bytes != nullptr || length == 0;
}

// The bytes of a span, a readable address when it is null and empty.
inline const unsigned char* Bytes(const void* bytes) {
  static const unsigned char kNothing = 0;
  return bytes != nullptr ? static_cast<const unsigned char*>(bytes)
                          : &kNothing;
}
