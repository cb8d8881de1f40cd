// Bytes in the tests' tables and messages, as blank-separated hexadecimal
// pairs: "95 5C 5C".
#pragma once

#include <string>
#include <string_view>

#include "host/hex_bytes.h"

// The bytes written as "95 5C 5C"; a malformed table entry gives what
// could be read of it.
inline std::string HexBytes(std::string_view text) {
  std::string bytes;
  hex::Decode(text, &bytes, ' ');
  return bytes;
}

// Readable form of bytes for failure messages.
inline std::string Show(std::string_view bytes) {
  return bytes.empty() ? "(empty)" : hex::Encode(bytes, ' ');
}
