// The search kernels side by side: the library's own code linked into the
// suite, each kernel of its table forced in turn (declared in suite.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/suite.h"
#include "plugin/methods.h"
#include "sjis/scan_kernels.h"

namespace bench {
namespace {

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

// The kernel is chosen before the clock starts: the choice asks cpuid,
// which costs microseconds in a virtual machine.
void TimeKernel(benchmark::State& state, const BenchCase& c, Op op,
                int kernel) {
  if (!SelectSearchKernel(kernel)) {
    state.SkipWithError("kernel not run by this processor");
    return;
  }
  TimeLibrary(state, LinkedMethods(), c, op);
  SelectSearchKernel(SearchKernelAuto);
}

}  // namespace

void RegisterKernelBenchmarks(const std::vector<BenchCase>& cases,
                              const std::vector<std::string>& sizes) {
  for (const BenchCase& c : cases) {
    if (std::find(sizes.begin(), sizes.end(), c.size) == sizes.end()) continue;
    for (const Op op : {Op::Count, Op::Nth, Op::ReplaceAll}) {
      for (const ScanKernel& k : kScanKernels) {
        if (!SearchKernelSupported(k.id)) continue;
        const std::string name = std::string(OpName(op)) + "/" + c.input + "/" +
                                 c.size + "/" + c.separator + "/k-" + k.name;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&c, op, id = k.id](benchmark::State& s) {
                                       TimeKernel(s, c, op, id);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

}  // namespace bench
