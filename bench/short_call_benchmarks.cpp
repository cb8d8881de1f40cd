#include <benchmark/benchmark.h>

#include <string>

#include "bench/short_calls.h"
#include "bench/suite.h"

namespace bench {

void RegisterShortCallBenchmarks(const PluginMethods& methods) {
  static const ShortCallArgs args;
  // Items are loops: one CountFields, or CountFields and every NthField.
  EachShortCall(
      methods, args, [](const char* job, const char* route, auto loop) {
        const std::string name =
            std::string("short/") + job + "/csv-line/-/" + route;
        benchmark::RegisterBenchmark(name.c_str(), [loop](benchmark::State&
                                                              state) {
          for (auto _ : state) benchmark::DoNotOptimize(loop());
          state.SetItemsProcessed(state.iterations());
        })->UseRealTime();
      });
}

}  // namespace bench
