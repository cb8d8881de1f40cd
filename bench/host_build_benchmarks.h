// Registers the floor under every string result: the stand-in host's
// REALBuildString of a result as long as each input, called through the
// entry the resolver hands out, as the plug-in calls it. No string result
// through the boundary can be faster. Names are
// hostbuild/<input>/<size>/-/host.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/case_list.h"

namespace bench {

// Times the host's REALBuildString of `bytes`.
void TimeHostBuild(benchmark::State& state, const std::string& bytes);

// `cases` must outlive the run; each input file is registered once.
void RegisterHostBuildBenchmarks(const std::vector<BenchCase>& cases);

}  // namespace bench
