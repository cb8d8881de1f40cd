// Registers the timed benchmarks of the four text operations: the library
// through the host boundary, and each peer on the same bytes. Names are
// op/input/size/separator/route.
#pragma once

#include <memory>
#include <vector>

#include "bench/case_list.h"
#include "bench/plugin_session.h"
#include "bench/text_route.h"

namespace bench {

// `cases` and `peers` must outlive the run.
void RegisterOpBenchmarks(const std::vector<BenchCase>& cases,
                          const PluginMethods& methods,
                          const std::vector<std::unique_ptr<TextRoute>>& peers,
                          size_t slowMaxBytes);

}  // namespace bench
