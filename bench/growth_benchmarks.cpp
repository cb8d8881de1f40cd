#include "bench/growth_benchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/host_args.h"
#include "bench/memchr_route.h"

namespace bench {
namespace {

void TimeLibraryGrowth(benchmark::State& state, const PluginMethods& m,
                       const std::string& source) {
  const std::string sep = ",";
  const std::string with = ",,";
  HostArgs args({source, sep, with});
  for (auto _ : state) {
    HostString result = m.replaceAll(args[0], args[1], args[2]);
    if (args.Note(result == nullptr ? 0 : result->length)) {
      state.PauseTiming();
      args.Relieve();
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(source.size()));
}

void TimeMemchrGrowth(benchmark::State& state, const std::string& source) {
  const std::unique_ptr<TextRoute> route = MakeMemchrRoute();
  for (auto _ : state)
    benchmark::DoNotOptimize(route->Replace(source, ",", ",,", false, false));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(source.size()));
}

}  // namespace

void RegisterGrowthBenchmarks(const std::vector<int>& megabytes,
                              const PluginMethods& methods) {
  for (const int mb : megabytes) {
    // Made on first use, and kept for the rest of the run.
    auto source = std::make_shared<std::string>();
    const size_t size = static_cast<size_t>(mb) << 20;
    auto get = [source, size]() -> const std::string& {
      if (source->empty()) source->assign(size, ',');
      return *source;
    };
    const std::string stem =
        "growth/replaceall/" + std::to_string(mb) + "M/comma-to-2/";
    benchmark::RegisterBenchmark((stem + "vok").c_str(),
                                 [&methods, get](benchmark::State& state) {
                                   TimeLibraryGrowth(state, methods, get());
                                 })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        (stem + "memchr").c_str(),
        [get](benchmark::State& state) { TimeMemchrGrowth(state, get()); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
