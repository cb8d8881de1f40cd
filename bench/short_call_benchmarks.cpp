#include <benchmark/benchmark.h>

#include <string>

#include "bench/suite.h"

namespace bench {
namespace {

template <typename Fn>
void Register(const char* job, const char* route, Fn loop) {
  const std::string name = std::string("short/") + job + "/csv-line/-/" + route;
  benchmark::RegisterBenchmark(name.c_str(), [loop](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loop());
    state.SetItemsProcessed(state.iterations());
  })->UseRealTime();
}

}  // namespace

void RegisterShortCallBenchmarks(const PluginMethods& methods) {
  static const HeldArgs args(kShortLine, ",", {});
  const PluginMethods* m = &methods;
  // Items are loops: one CountFields, or CountFields and every NthField.
  Register("count", "vok", [m] { return ShortCountLibrary(*m, *args); });
  Register("count", "memchr", [] { return ShortCountMemchr(kShortLine, ','); });
  Register("fieldloop", "vok",
           [m] { return ShortFieldLoopLibrary(*m, *args); });
  Register("fieldloop", "memchr",
           [] { return ShortFieldLoopMemchr(kShortLine, ','); });
}

}  // namespace bench
