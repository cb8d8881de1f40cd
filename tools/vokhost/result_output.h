// One result on standard output, as vokhost's output options ask.
#pragma once

#include <cstdint>
#include <string_view>

#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

void WriteIntegerResult(int32_t value);

// A String result: with --raw its bytes followed by `lineEnd`; with --hex
// in hexadecimal; otherwise as text in the terminal's encoding, where what
// it cannot show is written as \xHH. Each but --raw ends in "\n". False
// when some byte had to be escaped.
bool WriteStringResult(std::string_view bytes, std::string_view lineEnd,
                       const VokhostOptions& options);

}  // namespace vokhost
