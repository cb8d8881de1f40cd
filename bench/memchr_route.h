// Peer: memchr for one-byte separators, memmem for longer ones, memcpy for
// the output. The speed of light, blind to Shift_JIS.
#pragma once

#include <memory>

#include "bench/text_route.h"

namespace bench {

std::unique_ptr<TextRoute> MakeMemchrRoute();

}  // namespace bench
