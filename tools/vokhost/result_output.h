// One result on standard output, as vokhost's output options ask.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

// An Integer result in decimal, ended by NUL when `lineEnd` (the input
// line's end) is one, else by "\n".
void WriteIntegerResult(int32_t value, std::string_view lineEnd = {});

// A String result: with --raw its bytes followed by `lineEnd`; with --hex
// in hexadecimal; otherwise as text in the terminal's encoding, where what
// it cannot show is written as \xHH. Each but --raw ends in "\n", or in
// NUL when `lineEnd` is one. False when some byte had to be escaped.
bool WriteStringResult(std::string_view bytes, std::string_view lineEnd,
                       const VokhostOptions& options);

}  // namespace vokhost
