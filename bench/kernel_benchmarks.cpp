#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/copy_timing.h"
#include "bench/suite.h"
#include "plugin/methods.h"
#include "sjis/scan_kernels.h"

namespace bench {
namespace {

struct KernelChoice {
  int id;
  const char* route;
};

constexpr KernelChoice kKernels[] = {{SearchKernelScalar, "k-scalar"},
                                     {SearchKernelSse2, "k-sse2"},
                                     {SearchKernelAvx2, "k-avx2"},
                                     {SearchKernelAvx512, "k-avx512"},
                                     {SearchKernelNeon, "k-vl"}};

// The one place where the suite picks the library's search kernel. False
// when the processor does not run it.
bool ForceKernel(int id) { return SelectSearchKernel(id); }

// The library's methods as linked into this program, started once with
// the benchmarks' host.
const PluginMethods& LinkedMethods() {
  static const PluginMethods methods = [] {
    REALPluginMain(BenchResolver());
    vok_StrCheckType(0);
    return PluginMethods{&vok_CountFields, &vok_NthField,     &vok_ReplaceAll,
                         &vok_Replace,     &vok_StrCheckType, &vok_StrError};
  }();
  return methods;
}

void TimeKernel(benchmark::State& state, const BenchCase& c, Op op,
                int kernel) {
  const PluginMethods& m = LinkedMethods();
  if (!ForceKernel(kernel)) {
    state.SkipWithError("kernel not run by this processor");
    return;
  }
  const std::string& text = InputBytes(c.path);
  const HeldArgs args(text, c.sep, c.with, static_cast<int32_t>(c.fields),
                      c.mode);
  TimeWithCopy(state, text,
               [&] { benchmark::DoNotOptimize(RunLibrary(m, op, *args)); });
  ForceKernel(SearchKernelAuto);
}

double Now() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The widest kernel beside the one before it and memcpy of the same bytes,
// one call of each per iteration in turns, each timed alone and the best
// time of each kept: on a shared machine the ratios then come from the
// same moments. Reported as counters (rate / memcpy, and AVX-512 / AVX2).
void TimeInterleaved(benchmark::State& state, const BenchCase& c, Op op) {
  const PluginMethods& m = LinkedMethods();
  if (!SearchKernelSupported(SearchKernelAvx512) ||
      !SearchKernelSupported(SearchKernelAvx2)) {
    state.SkipWithError("kernel not run by this processor");
    return;
  }
  const std::string& text = InputBytes(c.path);
  const HeldArgs args(text, c.sep, c.with, static_cast<int32_t>(c.fields),
                      c.mode);
  std::vector<unsigned char> into(text.size() + 1);
  double best[3] = {1e30, 1e30, 1e30};  // memcpy, AVX2, AVX-512
  const auto run = [&](int route) {
    if (route == 0) {
      std::memcpy(into.data(), text.data(), text.size());
      benchmark::DoNotOptimize(into.data());
      benchmark::ClobberMemory();
      return;
    }
    SelectSearchKernel(route == 1 ? SearchKernelAvx2 : SearchKernelAvx512);
    benchmark::DoNotOptimize(RunLibrary(m, op, *args));
  };
  int turn = 0;
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) {
      const int route = (turn + i) % 3;
      const double start = Now();
      run(route);
      best[route] = std::min(best[route], Now() - start);
    }
    turn = (turn + 1) % 3;
  }
  ForceKernel(SearchKernelAuto);
  state.counters["avx2_per_memcpy"] = best[0] / best[1];
  state.counters["avx512_per_memcpy"] = best[0] / best[2];
  state.counters["avx512_per_avx2"] = best[1] / best[2];
  state.SetBytesProcessed(state.iterations() * 3 *
                          static_cast<int64_t>(text.size()));
}

}  // namespace

void RegisterKernelBenchmarks(const std::vector<BenchCase>& cases,
                              const std::vector<std::string>& sizes) {
  for (const BenchCase& c : cases) {
    if (std::find(sizes.begin(), sizes.end(), c.size) == sizes.end()) continue;
    for (const Op op : {Op::Count, Op::Nth, Op::ReplaceAll}) {
      for (const KernelChoice& k : kKernels) {
        const std::string name = std::string(OpName(op)) + "/" + c.input + "/" +
                                 c.size + "/" + c.separator + "/" + k.route;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&c, op, k](benchmark::State& state) {
                                       TimeKernel(state, c, op, k.id);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
      const std::string name = std::string(OpName(op)) + "/" + c.input + "/" +
                               c.size + "/" + c.separator + "/ab-avx512";
      benchmark::RegisterBenchmark(
          name.c_str(),
          [&c, op](benchmark::State& state) { TimeInterleaved(state, c, op); })
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace bench
