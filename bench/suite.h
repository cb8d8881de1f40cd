// The C++ suite's parts: the check of every route's answers before the
// timing, and the registration of the timed benchmarks. Benchmark names are
// op/input/size/separator/route.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/inputs.h"
#include "bench/plugin_session.h"
#include "bench/routes.h"

namespace benchmark {
class State;
}

namespace bench {

using Peers = std::vector<std::unique_ptr<TextRoute>>;

struct CheckOptions {
  std::string outPath;      // CSV of every comparison
  size_t slowMaxBytes = 0;  // slow routes skip larger inputs
};

// Every route answers every case once, and each answer is compared with the
// library's. Sets each case's `fields` from the library, writes one CSV row
// per case, route and operation, and returns false when a correct route
// disagrees. A blind route may differ where a separator byte is the trail
// byte of a double-byte character; it is asked for its own last field.
bool CheckAnswers(std::vector<BenchCase>* cases, TextRoute* library,
                  const Peers& peers, const CheckOptions& options);

// The four operations: the library through the plug-in, each peer on the
// same bytes (its string results built through the same host build), and
// per input file the copy limit (memcpy of its bytes into a warm buffer,
// route "memcpy") and the host's build of a string as long as it
// (op "hostbuild", route "host").
void RegisterOpBenchmarks(const std::vector<BenchCase>& cases,
                          const PluginMethods& methods, const Peers& peers,
                          size_t slowMaxBytes);

// One call of the library's method for `op` on the case per iteration,
// beside a copy of its source (bench/copy_timing.h), its result released.
void TimeLibrary(benchmark::State& state, const PluginMethods& m,
                 const BenchCase& c, Op op);

// The library's own code linked into the suite, with each search kernel
// of its table forced in turn (routes "k-" and the kernel's name: k-scalar,
// k-sse2, k-avx2, k-avx512, k-neon), on the cases of the sizes in `sizes`.
// A kernel the processor does not run is left out.
void RegisterKernelBenchmarks(const std::vector<BenchCase>& cases,
                              const std::vector<std::string>& sizes);

// Calls per second on one CSV line: CountFields, and the loop over every
// field, through the plug-in and in C (names short/<job>/csv-line/-/<route>).
void RegisterShortCallBenchmarks(const PluginMethods& methods);

// The ~50-byte CSV line of the short-call figures.
inline constexpr std::string_view kShortLine =
    "1024,alpha,3.14,Tokyo,beta,2024-06-11,42,gamma,x\r\n";

}  // namespace bench
