#include <benchmark/benchmark.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bench/suite.h"

namespace bench {
namespace {

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

// The host's view of a call: the arguments were made once, outside the
// loop; every result is released after its call, inside the loop.
void TimeLibrary(benchmark::State& state, const PluginMethods& m,
                 const BenchCase& c, Op op) {
  const std::string& text = InputBytes(c.path);
  const HeldArgs args(text, c.sep, c.with, static_cast<int32_t>(c.fields),
                      c.mode);
  for (auto _ : state) benchmark::DoNotOptimize(RunLibrary(m, op, *args));
  SetBytes(state, text.size());
}

// A peer hands its string results to the host as the library does: built
// through the same REALBuildString, then released. Its last field is the
// one it counts last itself, so it searches the whole source too.
void TimePeer(benchmark::State& state, TextRoute* route, const BenchCase& c,
              Op op) {
  const std::string& text = InputBytes(c.path);
  const bool folded = CaseFolds(c);
  const int64_t last = route->CountFields(text, c.sep, folded);
  for (auto _ : state) {
    HostString result = nullptr;
    switch (op) {
      case Op::Count:
        benchmark::DoNotOptimize(route->CountFields(text, c.sep, folded));
        break;
      case Op::Nth:
        result = BuildString(route->NthField(text, c.sep, last, folded));
        break;
      case Op::ReplaceAll:
      case Op::Replace:
        result = BuildString(
            route->Replace(text, c.sep, c.with, op == Op::Replace, folded));
        break;
    }
    benchmark::DoNotOptimize(result);
    ReleaseString(result);
  }
  SetBytes(state, text.size());
}

// The copy limit: the same bytes into a destination that stays warm.
void TimeCopy(benchmark::State& state, const std::string& text) {
  std::vector<char> into(text.size(), 1);
  for (auto _ : state) {
    std::memcpy(into.data(), text.data(), text.size());
    benchmark::ClobberMemory();
  }
  SetBytes(state, text.size());
}

// The floor under every string result as long as the source.
void TimeHostBuild(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    HostString built = BuildString(text);
    benchmark::DoNotOptimize(built);
    ReleaseString(built);
  }
  SetBytes(state, text.size());
}

template <typename Fn>
void Register(const std::string& name, Fn fn) {
  benchmark::RegisterBenchmark(name.c_str(), fn)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

std::string Name(const char* op, const BenchCase& c, const std::string& sep,
                 const char* route) {
  return std::string(op) + "/" + c.input + "/" + c.size + "/" + sep + "/" +
         route;
}

}  // namespace

void RegisterOpBenchmarks(const std::vector<BenchCase>& cases,
                          const PluginMethods& methods, const Peers& peers,
                          size_t slowMaxBytes) {
  std::set<std::string> seen;
  for (const BenchCase& c : cases) {
    if (seen.insert(c.path).second) {
      const std::string* path = &c.path;
      Register(Name("memcpy", c, "-", "memcpy"),
               [path](benchmark::State& s) { TimeCopy(s, InputBytes(*path)); });
      Register(Name("hostbuild", c, "-", "host"), [path](benchmark::State& s) {
        TimeHostBuild(s, InputBytes(*path));
      });
    }
    for (const Op op : kOps) {
      Register(Name(OpName(op), c, c.separator, "vok"),
               [&methods, &c, op](benchmark::State& state) {
                 TimeLibrary(state, methods, c, op);
               });
      for (const auto& peer : peers) {
        if (peer->Slow() && c.bytes > slowMaxBytes) continue;
        if (!peer->Folds() && CaseFolds(c)) continue;
        TextRoute* route = peer.get();
        Register(Name(OpName(op), c, c.separator, route->Name()),
                 [route, &c, op](benchmark::State& state) {
                   TimePeer(state, route, c, op);
                 });
      }
    }
  }
}

}  // namespace bench
