// The library itself as a route: each operation is one call of the
// plug-in's registered method with host strings, the result read back as
// the host reads it. Used to check the peers' answers, not for timing.
#pragma once

#include <memory>

#include "bench/plugin_session.h"
#include "bench/text_route.h"

namespace bench {

// Comparison mode 0 must be in force: the separator decides folding.
std::unique_ptr<TextRoute> MakePluginRoute(const PluginMethods& methods);

}  // namespace bench
