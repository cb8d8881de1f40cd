// Peer: std::string_view::find loops, blind to Shift_JIS.
#pragma once

#include <memory>

#include "bench/text_route.h"

namespace bench {

std::unique_ptr<TextRoute> MakeStringViewRoute();

}  // namespace bench
