#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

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
                                     {SearchKernelAvx512, "k-avx512"}};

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
    }
  }
}

}  // namespace bench
