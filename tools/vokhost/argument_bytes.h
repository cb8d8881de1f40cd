// Turning vokhost's command-line arguments into method argument values:
// decimal Integers, and Strings from text, hexadecimal or a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vokhost {

// A decimal 32-bit integer with an optional sign and nothing else.
bool ParseInt32(std::string_view text, int32_t* value);

// The bytes of a String argument given as TEXT (in the terminal's
// encoding, converted to Shift_JIS), t:TEXT, x:HEX or @FILE (read whole);
// false with the problem. Standard input (-) is the caller's. A TEXT that
// is a C escape such as \t draws a note on standard error.
bool StringArgumentBytes(const std::string& arg, std::string* bytes,
                         std::string* problem);

// A separator or output delimiter of a line command: a String argument,
// where a lone - is the hyphen, as in cut. `what` names the option in the
// message.
bool SeparatorArgumentBytes(const std::string& value, const char* what,
                            std::string* bytes, std::string* error);

}  // namespace vokhost
