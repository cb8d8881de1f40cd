#include "bench/op_benchmarks.h"

#include <benchmark/benchmark.h>

#include <string>

#include "bench/host_args.h"
#include "bench/input_cache.h"

namespace bench {
namespace {

enum class Op { Count, Nth, ReplaceAll, Replace };

constexpr Op kOps[] = {Op::Count, Op::Nth, Op::ReplaceAll, Op::Replace};

const char* OpName(Op op) {
  switch (op) {
    case Op::Count:
      return "count";
    case Op::Nth:
      return "nth";
    case Op::ReplaceAll:
      return "replaceall";
    case Op::Replace:
      return "replace";
  }
  return "?";
}

int64_t Length(HostString s) { return s == nullptr ? 0 : s->length; }

// The host's view of a call: the arguments were made once, outside the
// loop; every result stays with the host until HostArgs frees it, paused.
void TimeLibrary(benchmark::State& state, const PluginMethods& m,
                 const BenchCase& c, Op op) {
  const std::string& text = InputBytes(c.path);
  HostArgs args({text, c.sep, c.with});
  const auto number = static_cast<int32_t>(c.fields);
  for (auto _ : state) {
    int64_t held = 0;
    switch (op) {
      case Op::Count:
        benchmark::DoNotOptimize(m.countFields(args[0], args[1]));
        break;
      case Op::Nth:
        held = Length(m.nthField(args[0], args[1], number));
        break;
      case Op::ReplaceAll:
        held = Length(m.replaceAll(args[0], args[1], args[2]));
        break;
      case Op::Replace:
        held = Length(m.replace(args[0], args[1], args[2]));
        break;
    }
    if (args.Note(held)) {
      state.PauseTiming();
      args.Relieve();
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(text.size()));
}

void TimePeer(benchmark::State& state, TextRoute* route, const BenchCase& c,
              Op op) {
  const std::string& text = InputBytes(c.path);
  const bool folded = SeparatorFolds(c.sep);
  for (auto _ : state) {
    switch (op) {
      case Op::Count:
        benchmark::DoNotOptimize(route->CountFields(text, c.sep, folded));
        break;
      case Op::Nth:
        benchmark::DoNotOptimize(
            route->NthField(text, c.sep, c.fields, folded));
        break;
      case Op::ReplaceAll:
        benchmark::DoNotOptimize(
            route->Replace(text, c.sep, c.with, false, folded));
        break;
      case Op::Replace:
        benchmark::DoNotOptimize(
            route->Replace(text, c.sep, c.with, true, folded));
        break;
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(text.size()));
}

std::string Name(Op op, const BenchCase& c, const char* route) {
  return std::string(OpName(op)) + "/" + c.input + "/" + c.size + "/" +
         c.separator + "/" + route;
}

}  // namespace

void RegisterOpBenchmarks(const std::vector<BenchCase>& cases,
                          const PluginMethods& methods,
                          const std::vector<std::unique_ptr<TextRoute>>& peers,
                          size_t slowMaxBytes) {
  for (const BenchCase& c : cases) {
    for (const Op op : kOps) {
      benchmark::RegisterBenchmark(Name(op, c, "vok").c_str(),
                                   [&methods, &c, op](benchmark::State& state) {
                                     TimeLibrary(state, methods, c, op);
                                   })
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
      for (const auto& peer : peers) {
        if (peer->Slow() && c.bytes > slowMaxBytes) continue;
        if (!peer->Folds() && SeparatorFolds(c.sep)) continue;
        TextRoute* route = peer.get();
        benchmark::RegisterBenchmark(Name(op, c, route->Name()).c_str(),
                                     [route, &c, op](benchmark::State& state) {
                                       TimePeer(state, route, c, op);
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

}  // namespace bench
