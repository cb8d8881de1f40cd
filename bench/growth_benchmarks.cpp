#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/suite.h"

namespace bench {
namespace {

// Each figure is the median of three runs of at least kMinTime, so that
// one slow run does not make the curve.
constexpr double kMinTime = 0.2;
constexpr int kRuns = 3;

template <typename Fn>
void Register(const std::string& name, size_t size, Fn run) {
  benchmark::RegisterBenchmark(
      name.c_str(),
      [size, run](benchmark::State& state) {
        for (auto _ : state) run();
        state.SetBytesProcessed(state.iterations() *
                                static_cast<int64_t>(size));
      })
      ->UseRealTime()
      ->MinTime(kMinTime)
      ->Repetitions(kRuns)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterGrowthBenchmarks(const std::vector<int>& megabytes,
                              const PluginMethods& methods) {
  static const std::unique_ptr<TextRoute> memchr = MakeMemchrRoute();
  for (const int mb : megabytes) {
    const size_t size = static_cast<size_t>(mb) << 20;
    // Made on first use, and kept for the rest of the run.
    auto source = std::make_shared<std::string>();
    auto args = std::make_shared<std::unique_ptr<HeldArgs>>();
    auto get = [source, args, size]() -> const JobArgs& {
      if (source->empty()) {
        source->assign(size, ',');
        *args = std::make_unique<HeldArgs>(*source, ",", ",,");
      }
      return ***args;
    };
    const std::string stem =
        "growth/replaceall/" + std::to_string(mb) + "M/comma-to-2/";
    const PluginMethods* m = &methods;
    Register(stem + "vok", size, [m, get] {
      benchmark::DoNotOptimize(RunLibrary(*m, Op::ReplaceAll, get()));
    });
    Register(stem + "memchr", size, [source, get] {
      get();
      HostString out =
          BuildString(memchr->Replace(*source, ",", ",,", false, false));
      benchmark::DoNotOptimize(out);
      ReleaseString(out);
    });
    // The host's build of the result, twice the source: part of every
    // route's figure that no kernel can remove. Per MB of source.
    auto result = std::make_shared<std::string>();
    Register(stem + "host", size, [result, size] {
      if (result->empty()) result->assign(2 * size, ',');
      HostString out = BuildString(*result);
      benchmark::DoNotOptimize(out);
      ReleaseString(out);
    });
  }
}

}  // namespace bench
