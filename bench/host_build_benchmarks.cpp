#include "bench/host_build_benchmarks.h"

#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "bench/host_args.h"
#include "bench/input_cache.h"
#include "host/stand_in_host.h"

namespace bench {

void TimeHostBuild(benchmark::State& state, const std::string& text) {
  const auto build = reinterpret_cast<REALBuildStringFn>(
      host::HostResolver()("REALBuildString"));
  HostArgs args({});
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const auto count = static_cast<int32_t>(text.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(build(bytes, count));
    // A 1 MiB text adds 2 MiB to the held total per call, so the ninth call passes the 16 MiB
    // limit and the host is reset.
    if (args.Note(count)) {
      state.PauseTiming();
      args.Relieve();
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(text.size()));
}

void RegisterHostBuildBenchmarks(const std::vector<BenchCase>& cases) {
  std::set<std::string> seen;
  for (const BenchCase& c : cases) {
    // Several cases may name one file; the first one registers it.
    if (!seen.insert(c.path).second) continue;
    benchmark::RegisterBenchmark(
        ("hostbuild/" + c.input + "/" + c.size + "/-/host").c_str(),
        [&c](benchmark::State& state) {
          TimeHostBuild(state, InputBytes(c.path));
        })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
