#include <benchmark/benchmark.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bench/blind_replace.h"
#include "bench/copy_timing.h"
#include "bench/suite.h"

namespace bench {

// The host's view of a call: the arguments were made once, outside the
// loop; every result is released after its call, inside the loop.
void TimeLibrary(benchmark::State& state, const PluginMethods& m,
                 const BenchCase& c, Op op) {
  const std::string& text = InputBytes(c.path);
  const HeldArgs args(text, c.sep, c.with, static_cast<int32_t>(c.fields),
                      c.mode);
  TimeWithCopy(state, text,
               [&] { benchmark::DoNotOptimize(RunLibrary(m, op, *args)); });
}

namespace {

// A peer hands its string results to the host as the library does: built
// through the same REALBuildString, then released. Its last field is the
// one it counts last itself, so it searches the whole source too.
void TimePeer(benchmark::State& state, TextRoute* route, const BenchCase& c,
              Op op) {
  const std::string& text = InputBytes(c.path);
  const bool folded = CaseFolds(c);
  const int64_t last = route->CountFields(text, c.sep, folded);
  TimeWithCopy(state, text, [&] {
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
  });
}

// The blind limit beside ReplaceAll: a plain loop into a warm buffer
// ("blind-bytes", byte by byte; "blind-runs", memchr and memcpy, where the
// first byte does not fold), then the host's build of the result.
void TimeBlind(benchmark::State& state, const BenchCase& c, bool runs) {
  const std::string& text = InputBytes(c.path);
  const BlindPattern p = MakeBlindPattern(c.sep, c.with, CaseFolds(c));
  bool usable = p.usable;
  std::vector<unsigned char> out(usable ? BlindRoom(p, text.size()) : 0, 1);
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  if (usable && runs) BlindRunLoop(p, t, text.size(), out.data(), &usable);
  if (!usable) {
    state.SkipWithError("no such loop for this old string");
    return;
  }
  TimeWithCopy(state, text, [&] {
    const size_t length =
        runs ? BlindRunLoop(p, t, text.size(), out.data(), &usable)
             : BlindByteLoop(p, t, text.size(), out.data());
    HostString result = BuildString(out.data(), static_cast<int32_t>(length));
    benchmark::DoNotOptimize(result);
    ReleaseString(result);
  });
}

// The floor under every string result as long as the source.
void TimeHostBuild(benchmark::State& state, const std::string& text) {
  TimeWithCopy(state, text, [&] {
    HostString built = BuildString(text);
    benchmark::DoNotOptimize(built);
    ReleaseString(built);
  });
}

template <typename Fn>
void Register(const std::string& name, Fn fn) {
  benchmark::RegisterBenchmark(name.c_str(), fn)
      ->UseManualTime()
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
      Register(Name("hostbuild", c, "-", "host"), [path](benchmark::State& s) {
        TimeHostBuild(s, InputBytes(*path));
      });
    }
    for (const bool runs : {false, true})
      Register(
          Name(OpName(Op::ReplaceAll), c, c.separator,
               runs ? "blind-runs" : "blind-bytes"),
          [&c, runs](benchmark::State& state) { TimeBlind(state, c, runs); });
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
