#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/short_calls.h"
#include "bench/suite.h"

namespace bench {

// Items are loops: one CountFields, or CountFields and every NthField.
// Each benchmark walks the short jobs again and times only its own, so
// that a job runs while the locals it refers to are alive.
void RegisterShortCallBenchmarks(const PluginMethods& methods) {
  static const ShortCallArgs args;
  std::vector<std::pair<std::string, std::string>> jobs;
  EachShortCall(methods, args, [&](const char* job, const char* route, auto) {
    jobs.emplace_back(job, route);
  });
  const PluginMethods* m = &methods;
  for (const auto& [job, route] : jobs) {
    const std::string name =
        std::string("short/") + job + "/csv-line/-/" + route;
    benchmark::RegisterBenchmark(name.c_str(), [m, job = job, route = route](
                                                   benchmark::State& state) {
      EachShortCall(*m, args, [&](const char* j, const char* r, auto loop) {
        if (job != j || route != r) return;
        for (auto _ : state) benchmark::DoNotOptimize(loop());
      });
      state.SetItemsProcessed(state.iterations());
    })->UseRealTime();
  }
}

}  // namespace bench
