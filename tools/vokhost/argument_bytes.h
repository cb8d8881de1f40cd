// Turning vokhost's command-line arguments into method argument values:
// decimal Integers, files and standard input (hexadecimal bytes are
// tools/hex_bytes.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vokhost {

// A decimal 32-bit integer with an optional sign and nothing else.
bool ParseInt32(std::string_view text, int32_t* value);

// The file's raw bytes; false with a message when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string* bytes,
                   std::string* error);

// All of standard input, in binary mode.
std::string ReadStandardInput();

}  // namespace vokhost
