// Times vok_CountFields, vok_NthField of the last field and vok_ReplaceAll
// of a built plug-in, over a corpus file and over dense worst cases, beside
// loops of memchr (or memmem) that do the same job blind to Shift_JIS.
//
//   dll_timing [--plugin PATH] [--reps N] [--filter TEXT] [CORPUS]
//   build/win32/wine-run.sh build/win32/bin/dll_timing.exe ... (the DLL)
//
// Prints one line per case: MB/s of the plug-in, MB/s of the blind loop,
// and a digest of the plug-in's result, so that two builds can be compared
// for speed and for equal results.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/declaration.h"
#include "host/plugin_loader.h"
#include "host/stand_in_host.h"

namespace {

struct Methods {
  void* checkType = nullptr;
  void* countFields = nullptr;
  void* nthField = nullptr;
  void* replaceAll = nullptr;
};

bool DeclaredAs(const MethodDefinition& row, const char* name) {
  if (row.declaration == nullptr) return false;
  const size_t length = std::strlen(name);
  return std::strncmp(row.declaration, name, length) == 0 &&
         (row.declaration[length] == '(' || row.declaration[length] == ' ');
}

Methods FindMethods() {
  Methods methods;
  for (const MethodDefinition& row : host::RegisteredMethods()) {
    if (DeclaredAs(row, "vok_StrCheckType")) methods.checkType = row.function;
    if (DeclaredAs(row, "vok_CountFields")) methods.countFields = row.function;
    if (DeclaredAs(row, "vok_NthField")) methods.nthField = row.function;
    if (DeclaredAs(row, "vok_ReplaceAll")) methods.replaceAll = row.function;
  }
  return methods;
}

uintptr_t Word(HostString s) { return reinterpret_cast<uintptr_t>(s); }
HostString Handle(uintptr_t w) { return reinterpret_cast<HostString>(w); }

std::string Text(HostString s) { return host::StringText(s); }

uint64_t Digest(const std::string& bytes) {
  uint64_t h = 1469598103934665603u;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211u;
  return h;
}

// The host's own BuildString, so that the blind loops hand their results
// over exactly as the plug-in does.
HostString BuildThroughHost(const unsigned char* bytes, size_t count) {
  auto build = reinterpret_cast<REALBuildStringFn>(
      host::HostResolver()("REALBuildString"));
  return build(bytes, static_cast<int32_t>(count));
}

// Leftmost exact occurrence of sep at or after `from`, or n.
size_t FindBlind(const unsigned char* t, size_t n, size_t from,
                 const std::string& sep) {
  const auto* p = reinterpret_cast<const unsigned char*>(sep.data());
  const size_t L = sep.size();
  if (L == 1) {
    const void* hit = std::memchr(t + from, p[0], n - from);
    return hit == nullptr ? n
                          : static_cast<size_t>(
                                static_cast<const unsigned char*>(hit) - t);
  }
#if defined(_WIN32)
  // The C runtime has no memmem: memchr for the first byte, then memcmp.
  while (from + L <= n) {
    const void* hit = std::memchr(t + from, p[0], n - from - L + 1);
    if (hit == nullptr) return n;
    const auto at =
        static_cast<size_t>(static_cast<const unsigned char*>(hit) - t);
    if (std::memcmp(t + at + 1, p + 1, L - 1) == 0) return at;
    from = at + 1;
  }
  return n;
#else
  const void* hit = memmem(t + from, n - from, p, L);
  return hit == nullptr
             ? n
             : static_cast<size_t>(static_cast<const unsigned char*>(hit) - t);
#endif
}

enum class Op { Count, NthLast, Replace };
const char* OpName(Op op) {
  switch (op) {
    case Op::Count:
      return "CountFields";
    case Op::NthLast:
      return "NthField(last)";
    case Op::Replace:
      return "ReplaceAll";
  }
  return "";
}

const std::string kWith = "##";

// Keeps the blind loops' results alive, so that they are not optimised
// away.
volatile uint64_t gSink;

// The blind loop's result for one operation; what it builds is released
// with the host's strings.
uint64_t RunBlind(Op op, const std::string& source, const std::string& sep) {
  const auto* t = reinterpret_cast<const unsigned char*>(source.data());
  const size_t n = source.size();
  const size_t L = sep.size();
  switch (op) {
    case Op::Count: {
      uint64_t count = 1;
      for (size_t at = FindBlind(t, n, 0, sep); at < n;
           at = FindBlind(t, n, at + L, sep))
        ++count;
      return count;
    }
    case Op::NthLast: {
      size_t start = 0;
      for (size_t at = FindBlind(t, n, 0, sep); at < n;
           at = FindBlind(t, n, at + L, sep))
        start = at + L;
      HostString field = BuildThroughHost(t + start, n - start);
      return static_cast<uint64_t>(field != nullptr ? field->length : 0);
    }
    case Op::Replace: {
      // Room for the worst case, left uninitialised as a C buffer would be.
      std::unique_ptr<unsigned char[]> out(
          new unsigned char[n + n / L * kWith.size() + 1]);
      size_t written = 0;
      size_t copyStart = 0;
      for (size_t at = FindBlind(t, n, 0, sep); at < n;
           at = FindBlind(t, n, at + L, sep)) {
        std::memcpy(out.get() + written, t + copyStart, at - copyStart);
        written += at - copyStart;
        std::memcpy(out.get() + written, kWith.data(), kWith.size());
        written += kWith.size();
        copyStart = at + L;
      }
      std::memcpy(out.get() + written, t + copyStart, n - copyStart);
      written += n - copyStart;
      HostString result = BuildThroughHost(out.get(), written);
      return static_cast<uint64_t>(result != nullptr ? result->length : 0);
    }
  }
  return 0;
}

struct Case {
  std::string name;
  const std::string* source;
  std::string sep;
  int mode;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Best of `reps` runs of `run`, which times its own call and returns the
// seconds. The host's strings are dropped before each run so that results
// do not pile up; the source is made again outside the clock.
template <typename Run>
double BestSeconds(int reps, const Case& c, Run run) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    host::ResetHost();
    HostString source = host::MakeString(*c.source);
    HostString sep = host::MakeString(c.sep);
    best = std::min(best, run(source, sep));
  }
  return best;
}

// Seconds that `call` takes.
template <typename Call>
double Timed(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return Seconds(std::chrono::steady_clock::now() - start);
}

std::string Repeat(const std::string& unit, size_t total) {
  std::string s;
  s.reserve(total + unit.size());
  while (s.size() < total) s += unit;
  s.resize(total);
  return s;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    if (c > 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      std::snprintf(two, sizeof two, "%02X", c);
      out += "\\x";
      out += two;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath = host::DefaultPluginPath();
  std::string corpusPath;
  std::string filter;
  int reps = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--plugin" && i + 1 < argc) {
      pluginPath = argv[++i];
    } else if (arg == "--reps" && i + 1 < argc) {
      reps = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--filter" && i + 1 < argc) {
      filter = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      corpusPath = arg;
    } else {
      std::fprintf(stderr,
                   "usage: dll_timing [--plugin PATH] [--reps N] "
                   "[--filter TEXT] [CORPUS]\n");
      return 2;
    }
  }

  host::LoadedPlugin plugin;
  std::string error;
  if (!host::LoadPlugin(pluginPath, &plugin, &error)) {
    std::fprintf(stderr, "dll_timing: %s\n", error.c_str());
    return 1;
  }
  host::ResetHost();
  plugin.main(host::HostResolver());
  const Methods m = FindMethods();
  if (m.checkType == nullptr || m.countFields == nullptr ||
      m.nthField == nullptr || m.replaceAll == nullptr) {
    std::fprintf(stderr, "dll_timing: the plug-in lacks a method\n");
    return 1;
  }

  std::string corpus;
  if (!corpusPath.empty()) {
    std::ifstream in(corpusPath, std::ios::binary);
    corpus.assign(std::istreambuf_iterator<char>(in),
                  std::istreambuf_iterator<char>());
    if (corpus.empty()) {
      std::fprintf(stderr, "dll_timing: cannot read %s\n", corpusPath.c_str());
      return 1;
    }
  }

  // Worst cases: every byte a separator, long runs of lead bytes with and
  // without candidates, a candidate after every lead byte.
  const size_t size = 4u << 20;
  const std::string commas = Repeat(",", size);
  const std::string yen = Repeat("\x5C", size);
  const std::string leads = Repeat("\x81", size);
  const std::string leadYen = Repeat("\x81\x5C", size);
  const std::string longRun = Repeat(std::string(31, '\x81') + "\x5C", size);
  const std::string letters = Repeat("aA", size);

  std::vector<Case> cases;
  if (!corpus.empty()) {
    const struct {
      const char* name;
      std::string sep;
      int mode;
    } seps[] = {
        {"LF (kind 0)", "\n", 0},
        {"comma (kind 0)", ",", 0},
        {"LF . (kind 0)", "\n.", 0},
        {"\\fB (kind 2)", "\\fB", 0},
        {"5C (kind 1)", "\x5C", 0},
        {"[ (kind 1)", "[", 0},
        {"| (kind 1)", "|", 0},
        {"81 41 (kind 1)", "\x81\x41", 0},
        {"a mode 1 (kind 1)", "a", 1},
        {".TH (kind 2)", ".TH", 0},
        {"a (kind 3)", "a", 0},
        {"the (kind 3)", "the", 0},
        {"SH 81 40 (kind 5)", "SH\x81\x40", 0},
    };
    for (const auto& s : seps)
      cases.push_back({s.name, &corpus, s.sep, s.mode});
  }
  cases.push_back({"all commas / ,", &commas, ",", 0});
  cases.push_back({"all 5C / 5C", &yen, "\x5C", 0});
  cases.push_back({"all 81 / 81", &leads, "\x81", 0});
  cases.push_back({"all 81 / 5C (none)", &leads, "\x5C", 0});
  cases.push_back({"81 5C / 5C (all rejected)", &leadYen, "\x5C", 0});
  cases.push_back({"81x31 5C / 5C", &longRun, "\x5C", 0});
  cases.push_back({"aA / a (folded)", &letters, "a", 0});
  // A separator every d bytes, between single-byte characters.
  std::vector<std::string> spaced;
  const size_t gaps[] = {2, 3, 5, 8, 13, 24, 40};
  spaced.reserve(std::size(gaps));
  for (size_t d : gaps) {
    spaced.push_back(Repeat(std::string(d - 1, 'x') + ",", size));
    const std::string every = "every " + std::to_string(d) + " / ";
    cases.push_back({every + ", (kind 0)", &spaced.back(), ",", 0});
    cases.push_back({every + "x, (kind 2)", &spaced.back(), "x,", 0});
  }

  std::printf("%-28s %-15s %10s %10s %6s  %s\n", "case", "operation", "MB/s",
              "blind", "ratio", "result");
  for (const Case& c : cases) {
    if (!filter.empty() && c.name.find(filter) == std::string::npos) continue;
    const double megabytes = static_cast<double>(c.source->size()) / 1e6;
    for (Op op : {Op::Count, Op::NthLast, Op::Replace}) {
      uint64_t digest = 0;
      int32_t fields = 0;
      const double t = BestSeconds(reps, c, [&](HostString s, HostString p) {
        if (op != Op::Count) {
          // The last field's number comes from an untimed count.
          host::CallMethod(m.checkType, {static_cast<uintptr_t>(c.mode)});
          fields = static_cast<int32_t>(
              host::CallMethod(m.countFields, {Word(s), Word(p)}));
        }
        host::CallMethod(m.checkType, {static_cast<uintptr_t>(c.mode)});
        HostString with = host::MakeString(kWith);
        const std::vector<uintptr_t> args =
            op == Op::Count ? std::vector<uintptr_t>{Word(s), Word(p)}
            : op == Op::NthLast
                ? std::vector<uintptr_t>{Word(s), Word(p),
                                         static_cast<uintptr_t>(fields)}
                : std::vector<uintptr_t>{Word(s), Word(p), Word(with)};
        void* method = op == Op::Count     ? m.countFields
                       : op == Op::NthLast ? m.nthField
                                           : m.replaceAll;
        uintptr_t result = 0;
        const double seconds =
            Timed([&] { result = host::CallMethod(method, args); });
        digest = op == Op::Count ? result : Digest(Text(Handle(result)));
        return seconds;
      });
      const double blind = BestSeconds(reps, c, [&](HostString, HostString) {
        return Timed([&] { gSink = RunBlind(op, *c.source, c.sep); });
      });
      std::printf("%-28s %-15s %10.0f %10.0f %6.2f  %016llx\n",
                  (c.name + " [" + Hex(c.sep) + "]").c_str(), OpName(op),
                  megabytes / t, megabytes / blind, blind / t,
                  static_cast<unsigned long long>(digest));
      std::fflush(stdout);
    }
  }
  host::ResetHost();
  host::UnloadPlugin(&plugin);
  return 0;
}
