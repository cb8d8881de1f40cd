// The first byte of a text that starts no Shift_JIS character, read by the
// engine's byte classes.
#pragma once

#include <cstddef>

// The offset of the first such byte, or n.
size_t FirstInvalidByte(const unsigned char* text, size_t n);
