// Peer: the correct route through Unicode. ICU converts the Shift_JIS
// bytes to UTF-16 (converter windows-932), the operation runs on whole
// characters there, and a string result is converted back.
#pragma once

#include <memory>

#include "bench/text_route.h"

namespace bench {

// Throws std::runtime_error when ICU has no windows-932 converter.
std::unique_ptr<TextRoute> MakeIcuRoute();

}  // namespace bench
