// Short calls on one CSV line, the same jobs for every timer (Google
// Benchmark natively, dll_timing under wine): the library's loops, their
// C twins, and calls that take the fixed cost of a call apart.
//
// Routes: "vok" calls the plug-in's methods; "c" is the bare C loop over
// the line in a plain buffer (memchr, and each field copied into a block of
// malloc); "c-host" the same loop over the host's string record, with each
// field built and released through the host, as the library's are.
// Parts (job "part"): the library's calls with less and less work left out,
// and the host's own share, so that each part is a difference of two rows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "bench/plugin_session.h"
#include "bench/suite.h"

namespace bench {

// The offset of the next `sep` at or after `from`, or n.
inline size_t NextByte(const char* text, size_t n, char sep, size_t from) {
  if (from >= n) return n;
  const void* hit = std::memchr(text + from, sep, n - from);
  return hit == nullptr
             ? n
             : static_cast<size_t>(static_cast<const char*>(hit) - text);
}

// The pointer, as far as the compiler knows, a new one each time.
inline const char* Opaque(const char* p) {
  __asm__ volatile("" : "+r"(p) : : "memory");
  return p;
}

// Not inlined, and blind to where the text comes from, so that the loop
// runs on every call, as it does in a program that reads its lines.
__attribute__((noinline)) inline int64_t CountBare(const char* text, size_t n,
                                                   char sep) {
  int64_t count = 1;
  for (size_t at = NextByte(text, n, sep, 0); at < n;
       at = NextByte(text, n, sep, at + 1))
    ++count;
  return count;
}

// `for i = 1 to CountFields: NthField(i)`: each field found from the start,
// as a call finds it, and handed out in a block of its own. Build(bytes,
// count) makes a field, Release frees it; the total of their lengths.
template <typename Build, typename Release>
__attribute__((noinline)) int64_t FieldLoopBare(const char* text, size_t n,
                                                char sep, Build build,
                                                Release release) {
  const int64_t count = CountBare(text, n, sep);
  int64_t bytes = 0;
  for (int64_t i = 1; i <= count; ++i) {
    size_t start = 0;
    for (int64_t k = 1; k < i; ++k) start = NextByte(text, n, sep, start) + 1;
    const size_t end = NextByte(text, n, sep, start);
    bytes += release(build(text + start, end - start));
  }
  return bytes;
}

// The arguments of the short calls, made once.
struct ShortCallArgs {
  HeldArgs line{kShortLine, ",", {}};
  HeldArgs replace{kShortLine, ",", "##"};  // every ',' by "##"
  HeldArgs one{"x", ",", {}};
  HeldArgs empty{"", ",", {}};
  HeldArgs twice{std::string(kShortLine) + std::string(kShortLine), ",", {}};
  std::string plain{kShortLine};  // the line as a C program holds it
};

inline int64_t ShortFieldLoopLibrary(const PluginMethods& m, const JobArgs& a) {
  const int32_t count = m.countFields(a.source, a.separator);
  int64_t bytes = 0;
  for (int32_t i = 1; i <= count; ++i) {
    HostString field = m.nthField(a.source, a.separator, i);
    bytes += field == nullptr ? 0 : field->length;
    ReleaseString(field);
  }
  return bytes;
}

// Hands each short job to time(job, route, run), run returning an answer.
template <typename Time>
void EachShortCall(const PluginMethods& m, const ShortCallArgs& s, Time time) {
  const JobArgs& line = *s.line;
  const char* plain = s.plain.data();
  const size_t n = s.plain.size();
  const auto c = [](const char* bytes, size_t count) {
    auto* block = static_cast<char*>(std::malloc(count + 1));
    std::memcpy(block, bytes, count);
    block[count] = 0;
    return std::pair<char*, size_t>(block, count);
  };
  const auto cFree = [](std::pair<char*, size_t> field) {
    std::free(field.first);
    return static_cast<int64_t>(field.second);
  };
  const auto host = [](const char* bytes, size_t count) {
    return BuildString(std::string_view(bytes, count));
  };
  const auto hostFree = [](HostString field) {
    const int64_t length = field == nullptr ? 0 : field->length;
    ReleaseString(field);
    return length;
  };
  const auto hostText = [](HostString record) { return StringView(record); };
  time("count", "vok",
       [&] { return int64_t{m.countFields(line.source, line.separator)}; });
  time("count", "c", [&] { return CountBare(Opaque(plain), n, ','); });
  time("count", "c-host", [&] {
    const std::string_view t = hostText(line.source);
    return CountBare(t.data(), t.size(), hostText(line.separator)[0]);
  });
  time("fieldloop", "vok", [&] { return ShortFieldLoopLibrary(m, line); });
  time("fieldloop", "c",
       [&] { return FieldLoopBare(Opaque(plain), n, ',', c, cFree); });
  time("fieldloop", "c-host", [&] {
    const std::string_view t = hostText(line.source);
    return FieldLoopBare(t.data(), t.size(), hostText(line.separator)[0], host,
                         hostFree);
  });
  time("replaceall", "vok",
       [&] { return RunLibrary(m, Op::ReplaceAll, *s.replace); });
  // The fixed cost by parts: the frame alone (host entries, locks, status,
  // mode rule) on null strings and on empty records; one byte to search; a
  // line twice the length, past the one-pass limit (classification, scan
  // set-up, kernel dispatch); one field's result; the host's own lock pair
  // and build, called from here.
  time("part", "frame-null",
       [&] { return int64_t{m.countFields(nullptr, nullptr)}; });
  time("part", "frame-empty", [&] {
    return int64_t{m.countFields((*s.empty).source, (*s.empty).separator)};
  });
  time("part", "count-1-byte", [&] {
    return int64_t{m.countFields((*s.one).source, (*s.one).separator)};
  });
  time("part", "count-line",
       [&] { return int64_t{m.countFields(line.source, line.separator)}; });
  time("part", "count-line-twice", [&] {
    return int64_t{m.countFields((*s.twice).source, (*s.twice).separator)};
  });
  time("part", "nth-field",
       [&] { return hostFree(m.nthField(line.source, line.separator, 5)); });
  time("part", "host-build-field",
       [&] { return hostFree(host(plain + 11, 4)); });
  const auto lock =
      reinterpret_cast<REALLockStringFn>(BenchResolver()("REALLockString"));
  const auto unlock =
      reinterpret_cast<REALUnlockStringFn>(BenchResolver()("REALUnlockString"));
  time("part", "host-locks", [&] {
    lock(line.source);
    lock(line.separator);
    unlock(line.source);
    unlock(line.separator);
    return int64_t{line.source->hostWord2};
  });
}

}  // namespace bench
