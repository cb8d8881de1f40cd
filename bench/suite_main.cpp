// The benchmark suite: checks every route's answers against the library's,
// then times the four text operations through the plug-in boundary and on
// each peer beside the copy limit, the search kernels and short calls.
//
//   vok_bench --cases=FILE --answers=FILE [--plugin=PATH]
//             [--slow-max-bytes=N] [--kernel-sizes=1M,32M]
//             [Google Benchmark flags]
//
// Exits 3 when a correct route disagrees with the library.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "bench/suite.h"
#include "host/plugin_loader.h"

namespace {

struct Options {
  std::string cases;
  std::string answers;
  std::string plugin = host::DefaultPluginPath();
  size_t slowMaxBytes = 20u << 20;
  std::vector<std::string> kernelSizes = {"1M"};
};

// Matches only the form name=value: "--cases=a.txt" yields "a.txt", while "--cases" alone or
// "--casesX=1" is refused because the byte right after the name must be '='. "--cases=" does
// match, with an empty value, which ParseOptions later treats as not given.
bool Flag(std::string_view arg, std::string_view name, std::string* value) {
  if (!arg.starts_with(name) || arg.size() <= name.size() ||
      arg[name.size()] != '=')
    return false;
  *value = std::string(arg.substr(name.size() + 1));
  return true;
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    std::string value;
    const std::string_view arg = argv[i];
    if (Flag(arg, "--cases", &value)) {
      options->cases = value;
    } else if (Flag(arg, "--answers", &value)) {
      options->answers = value;
    } else if (Flag(arg, "--plugin", &value)) {
      options->plugin = value;
    } else if (Flag(arg, "--slow-max-bytes", &value)) {
      // Throws when the value has no leading number or is out of range; main's handler turns that
      // into a message and exit code 1, not the 2 of a bad argument.
      options->slowMaxBytes = std::stoull(value);
    } else if (Flag(arg, "--kernel-sizes", &value)) {
      options->kernelSizes = bench::SplitList(value);
    } else {
      std::fprintf(stderr, "vok_bench: unknown argument '%s'\n", argv[i]);
      return false;
    }
  }
  if (options->cases.empty() || options->answers.empty()) {
    std::fprintf(stderr, "vok_bench: --cases and --answers are needed\n");
    return false;
  }
  return true;
}

// Exit codes: 2 for arguments that ParseOptions refuses, 1 when the plug-in or the case file fails
// to load, 3 for a disagreement, else 0.
int Run(int argc, char** argv) {
  bench::KeepFreedMemory();
  // Must come before ParseOptions: it takes Google Benchmark's own flags out of argv, and
  // ParseOptions rejects whatever it does not know.
  benchmark::Initialize(&argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;

  // Static, like `cases` and `peers` below, because the registration calls receive them by
  // reference and the benchmarks run only later; `library` serves the check alone and can be a
  // local.
  static bench::PluginMethods methods;
  std::string error;
  if (!bench::StartPlugin(options.plugin, &methods, &error)) {
    std::fprintf(stderr, "vok_bench: %s\n", error.c_str());
    return 1;
  }
  static std::vector<bench::BenchCase> cases;
  if (!bench::ReadCases(options.cases, &cases, &error)) {
    std::fprintf(stderr, "vok_bench: %s\n", error.c_str());
    return 1;
  }

  static bench::Peers peers;
  peers.push_back(bench::MakeMemchrRoute());
  peers.push_back(bench::MakeStringViewRoute());
  peers.push_back(bench::MakeIcuRoute());

  const auto library = bench::MakePluginRoute(methods);
  std::fprintf(stderr, "vok_bench: checking answers of %zu cases\n",
               cases.size());
  // Has to run before the registrations, since it fills in each case's `fields`. The verdict is
  // only stored here, so the timings are still produced after a disagreement and the exit code
  // reports it at the end.
  const bool agree = bench::CheckAnswers(
      &cases, library.get(), peers, {options.answers, options.slowMaxBytes});

  bench::RegisterOpBenchmarks(cases, methods, peers, options.slowMaxBytes);
  bench::RegisterKernelBenchmarks(cases, options.kernelSizes);
  bench::RegisterShortCallBenchmarks(methods);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!agree) {
    std::fprintf(stderr,
                 "vok_bench: a correct route disagrees with the "
                 "library (see %s)\n",
                 options.answers.c_str());
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vok_bench: %s\n", e.what());
    return 1;
  }
}
