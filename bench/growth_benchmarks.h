// Registers the replacement-growth benchmarks: a source of nothing but ','
// with every ',' replaced by ",,", so the result is twice the source. The
// time per MB of source should not rise with the size. Names are
// growth/replaceall/<MB>M/comma-to-2/<route>.
#pragma once

#include <vector>

#include "bench/plugin_session.h"

namespace bench {

// `methods` must outlive the run.
void RegisterGrowthBenchmarks(const std::vector<int>& megabytes,
                              const PluginMethods& methods);

}  // namespace bench
