#include "bench/growth_benchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/host_args.h"
#include "bench/host_build_benchmarks.h"
#include "bench/memchr_route.h"

namespace bench {
namespace {

// Each figure is the median of three runs of at least kMinTime, so that
// one slow run does not make the curve.
constexpr double kMinTime = 0.2;
constexpr int kRuns = 3;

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
    // The host's copy of the result, twice the source: part of the
    // library's figure that no kernel can remove.
    auto result = std::make_shared<std::string>();
    auto getResult = [result, size]() -> const std::string& {
      if (result->empty()) result->assign(2 * size, ',');
      return *result;
    };
    const std::string stem =
        "growth/replaceall/" + std::to_string(mb) + "M/comma-to-2/";
    benchmark::RegisterBenchmark((stem + "vok").c_str(),
                                 [&methods, get](benchmark::State& state) {
                                   TimeLibraryGrowth(state, methods, get());
                                 })
        ->UseRealTime()
        ->MinTime(kMinTime)
        ->Repetitions(kRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        (stem + "memchr").c_str(),
        [get](benchmark::State& state) { TimeMemchrGrowth(state, get()); })
        ->UseRealTime()
        ->MinTime(kMinTime)
        ->Repetitions(kRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        (stem + "host").c_str(),
        [getResult](benchmark::State& state) {
          TimeHostBuild(state, getResult());
          // Per MB of source, as the others.
          state.SetBytesProcessed(state.bytes_processed() / 2);
        })
        ->UseRealTime()
        ->MinTime(kMinTime)
        ->Repetitions(kRuns)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
