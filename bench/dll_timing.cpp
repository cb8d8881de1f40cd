// Times the built plug-in (vokstr.dll under wine in the Windows builds,
// vokstr.so natively; under qemu-user the ARM build, for its answers
// only) on the suite's cases, in one process beside memcpy of the same
// bytes, with ReplaceAll's blind limit and the short calls.
//
//   dll_timing --cases=FILE [--sizes=1M,32M] [--plugin=PATH]
//              [--against=PATH] [--rounds=N] [--min-time=SECONDS]
//
// With --against, a second build of the plug-in is timed on every case in
// the same process, in rounds that alternate the two (the best of each
// kept), and its rows follow each case's with the kind "against". The
// short calls run in as many rounds, each round through all of them.
//
// Prints tab-separated rows: kind (case, blind, short), op, input, size,
// separator, rate (MB/s of source, or calls/s for short), memcpy MB/s of
// the same bytes, and the answer (a count, or a result's length), so that
// builds can be compared for speed and for equal results.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/blind_replace.h"
#include "bench/inputs.h"
#include "bench/plugin_session.h"
#include "bench/short_calls.h"
#include "bench/suite.h"
#include "host/plugin_loader.h"

namespace {

using bench::Op;

struct Options {
  std::string cases;
  std::vector<std::string> sizes = {"1M"};
  std::string plugin = host::DefaultPluginPath();
  std::string against;  // a second plug-in to time beside the first
  int rounds = 3;       // alternations of the two
  double minTime = 0.05;
};

double Now() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How many runs of `job` last minTime / 5, found by running it.
template <typename Job>
int64_t RunsLasting(double minTime, Job& job) {
  int64_t runs = 1;
  for (;;) {
    const double start = Now();
    for (int64_t i = 0; i < runs; ++i) job();
    const double elapsed = Now() - start;
    if (elapsed >= minTime / 5 || runs >= (int64_t{1} << 30)) return runs;
    const double wanted = static_cast<double>(runs) * minTime / 5 / elapsed;
    runs = elapsed <= 0
               ? runs * 10
               : std::max(runs + 1, static_cast<int64_t>(wanted * 1.2));
  }
}

// Seconds per run of `job`: the best of five rounds, each of enough runs to
// last minTime / 5.
template <typename Job>
double SecondsPerRun(double minTime, Job job) {
  const int64_t runs = RunsLasting(minTime, job);
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const double start = Now();
    for (int64_t i = 0; i < runs; ++i) job();
    best = std::min(best, (Now() - start) / static_cast<double>(runs));
  }
  return best;
}

// A job and the copy limit of its source, timed in turns: every round of
// the job follows a round of the same number of copies of its source into
// a warm buffer, so that both see the machine at the same moment. The best
// seconds per run of each.
struct Timed {
  double job = 1e30;
  double copy = 1e30;
};

volatile int64_t gSink;

template <typename Job>
Timed TimeBesideCopy(double minTime, const std::string& text,
                     std::vector<unsigned char>* into, Job job) {
  into->resize(text.size(), 1);
  const auto copy = [&] {
    std::memcpy(into->data(), text.data(), text.size());
    gSink = (*into)[text.size() / 2];
  };
  const int64_t runs = RunsLasting(minTime, job);
  Timed best;
  for (int round = 0; round < 5; ++round) {
    double start = Now();
    for (int64_t i = 0; i < runs; ++i) copy();
    best.copy =
        std::min(best.copy, (Now() - start) / static_cast<double>(runs));
    start = Now();
    for (int64_t i = 0; i < runs; ++i) job();
    best.job = std::min(best.job, (Now() - start) / static_cast<double>(runs));
  }
  return best;
}

void Row(const char* kind, const std::string& op, const std::string& input,
         const std::string& size, const std::string& sep, double rate,
         double copyRate, int64_t answer) {
  std::printf("%s\t%s\t%s\t%s\t%s\t%.3f\t%.3f\t%lld\n", kind, op.c_str(),
              input.c_str(), size.c_str(), sep.c_str(), rate, copyRate,
              static_cast<long long>(answer));
  std::fflush(stdout);
}

double MegabytesPerSecond(size_t bytes, double seconds) {
  return static_cast<double>(bytes) / seconds / 1e6;
}

// The bytes of one input file at a time, so that a 32-bit process holds no
// more than one large input.
const std::string& CurrentInput(const std::string& path) {
  static std::string current;
  static std::string bytes;
  if (path != current) {
    bytes.clear();
    bytes.shrink_to_fit();
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file),
                 std::istreambuf_iterator<char>());
    current = path;
  }
  return bytes;
}

void TimeCases(const bench::PluginMethods& m,
               const bench::PluginMethods* against,
               const std::vector<bench::BenchCase>& cases,
               const Options& options) {
  std::vector<unsigned char> into, blindOut;
  for (const bench::BenchCase& c : cases) {
    if (std::find(options.sizes.begin(), options.sizes.end(), c.size) ==
        options.sizes.end())
      continue;
    const std::string& text = CurrentInput(c.path);
    const bench::HeldArgs args(text, c.sep, c.with, 0, c.mode);
    bench::JobArgs a = *args;
    a.number = static_cast<int32_t>(bench::RunLibrary(m, Op::Count, a));
    const auto timed = [&](auto job) {
      return TimeBesideCopy(options.minTime, text, &into, job);
    };
    for (const Op op : {Op::Count, Op::Nth, Op::ReplaceAll}) {
      int64_t answer = 0, otherAnswer = 0;
      Timed best, otherBest;
      // The round whose job ran fastest against its own copy.
      const auto keep = [](Timed* kept, Timed t) {
        if (kept->job >= 1e30 || t.job / t.copy < kept->job / kept->copy)
          *kept = t;
      };
      for (int round = 0; round < (against ? options.rounds : 1); ++round) {
        keep(&best, timed([&] { answer = bench::RunLibrary(m, op, a); }));
        if (against)
          keep(&otherBest, timed([&] {
            otherAnswer = bench::RunLibrary(*against, op, a);
          }));
      }
      Row("case", bench::OpName(op), c.input, c.size, c.separator,
          MegabytesPerSecond(text.size(), best.job),
          MegabytesPerSecond(text.size(), best.copy), answer);
      if (against)
        Row("against", bench::OpName(op), c.input, c.size, c.separator,
            MegabytesPerSecond(text.size(), otherBest.job),
            MegabytesPerSecond(text.size(), otherBest.copy), otherAnswer);
    }
    // The blind limit beside ReplaceAll, with the host's build of its
    // result.
    const bench::BlindPattern p =
        bench::MakeBlindPattern(c.sep, c.with, c.mode == 0);
    if (!p.usable) continue;
    blindOut.resize(bench::BlindRoom(p, text.size()));
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    for (const bool runs : {false, true}) {
      bool usable = true;
      if (runs)
        bench::BlindRunLoop(p, t, text.size(), blindOut.data(), &usable);
      if (!usable) continue;
      int64_t answer = 0;
      const Timed best = timed([&] {
        const size_t length =
            runs ? bench::BlindRunLoop(p, t, text.size(), blindOut.data(),
                                       &usable)
                 : bench::BlindByteLoop(p, t, text.size(), blindOut.data());
        HostString built =
            bench::BuildString(blindOut.data(), static_cast<int32_t>(length));
        answer = built == nullptr ? 0 : built->length;
        bench::ReleaseString(built);
      });
      Row("blind", runs ? "blind-runs" : "blind-bytes", c.input, c.size,
          c.separator, MegabytesPerSecond(text.size(), best.job),
          MegabytesPerSecond(text.size(), best.copy), answer);
    }
  }
}

// Each short job timed in rounds that alternate all of them, the best
// round of each kept, so that a moment of load on the machine does not
// fall on one side of a ratio only.
void TimeShortCalls(const bench::PluginMethods& m,
                    const bench::PluginMethods* against, int rounds,
                    double minTime) {
  const bench::ShortCallArgs args;
  std::map<std::pair<std::string, std::string>, std::pair<double, int64_t>>
      bestOf;
  std::vector<std::pair<std::string, std::string>> order;
  for (int round = 0; round < rounds; ++round)
    bench::EachShortCall(
        m, args, [&](const char* op, const char* route, auto job) {
          int64_t answer = 0;
          const double s = SecondsPerRun(minTime, [&] { answer = job(); });
          auto [at, fresh] = bestOf.try_emplace({op, route}, s, answer);
          if (fresh) order.push_back({op, route});
          at->second.first = std::min(at->second.first, s);
        });
  for (const auto& key : order)
    Row("short", key.first, "csv-line", "-", key.second, 1 / bestOf[key].first,
        0, bestOf[key].second);
  if (against == nullptr) return;
  // The same calls of both plug-ins in alternating rounds, as the cases
  // are, in calls per second.
  const bench::JobArgs& line = *args.line;
  const auto calls = [&](const bench::PluginMethods& p, int job) {
    return job == 0   ? int64_t{p.countFields(line.source, line.separator)}
           : job == 1 ? bench::ShortFieldLoopLibrary(p, line)
                      : bench::RunLibrary(p, Op::ReplaceAll, *args.replace);
  };
  static const char* const kJobs[] = {"short-count", "short-fieldloop",
                                      "short-replaceall"};
  for (int job = 0; job < 3; ++job) {
    double best = 1e30, otherBest = 1e30;
    int64_t answer = 0, otherAnswer = 0;
    for (int round = 0; round < rounds; ++round) {
      best = std::min(best,
                      SecondsPerRun(minTime, [&] { answer = calls(m, job); }));
      otherBest = std::min(otherBest, SecondsPerRun(minTime, [&] {
                             otherAnswer = calls(*against, job);
                           }));
    }
    Row("case", kJobs[job], "csv-line", "-", "-", 1 / best, 0, answer);
    Row("against", kJobs[job], "csv-line", "-", "-", 1 / otherBest, 0,
        otherAnswer);
  }
}

bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
    if (name == "--cases" && !value.empty()) {
      options->cases = value;
    } else if (name == "--sizes" && !value.empty()) {
      options->sizes = bench::SplitList(value);
    } else if (name == "--plugin" && !value.empty()) {
      options->plugin = value;
    } else if (name == "--against" && !value.empty()) {
      options->against = value;
    } else if (name == "--rounds" && !value.empty()) {
      options->rounds = std::max(1, std::atoi(value.c_str()));
    } else if (name == "--min-time" && !value.empty()) {
      options->minTime = std::max(0.001, std::atof(value.c_str()));
    } else {
      std::fprintf(stderr,
                   "usage: dll_timing --cases=FILE [--sizes=1M,32M] "
                   "[--plugin=PATH] [--against=PATH] [--rounds=N] "
                   "[--min-time=SECONDS]\n");
      return false;
    }
  }
  return !options->cases.empty();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  bench::KeepFreedMemory();
  bench::PluginMethods methods, againstMethods;
  std::vector<bench::BenchCase> cases;
  std::string error;
  if (!bench::StartPlugin(options.plugin, &methods, &error) ||
      (!options.against.empty() &&
       !bench::StartPlugin(options.against, &againstMethods, &error)) ||
      !bench::ReadCases(options.cases, &cases, &error)) {
    std::fprintf(stderr, "dll_timing: %s\n", error.c_str());
    return 1;
  }
  std::printf("kind\top\tinput\tsize\tseparator\trate\tmemcpy\tanswer\n");
  TimeCases(methods, options.against.empty() ? nullptr : &againstMethods, cases,
            options);
  TimeShortCalls(methods, options.against.empty() ? nullptr : &againstMethods,
                 options.rounds, options.minTime);
  return 0;
}
