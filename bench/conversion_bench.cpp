// CP932 <-> UTF-8 in one process, on the same bytes: the library against
// encoding_rs (linked in when built), glibc iconv(3) and ICU's
// ucnv_convertEx, with memcpy of the same bytes and vok_count as the
// limits, and vok_inspect and vok_validate beside them. Every route runs
// once a round, interleaved with the others, for `rounds` rounds; the best
// round of each counts. Each route's output is held against the library's:
// a route that fails or writes something else reports FAILED, not a rate.
// Usage: conversion_bench ROUNDS FILE...  (CP932 files)
#include <iconv.h>
#include <unicode/ucnv.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "include/vokstr.h"

#ifdef VOK_WITH_ENCODING_RS
extern "C" size_t ers_sjis_to_utf8(const void* src, size_t len, void* dst,
                                   size_t cap);
extern "C" size_t ers_utf8_to_sjis(const void* src, size_t len, void* dst,
                                   size_t cap);
#endif

namespace {

using Bytes = std::vector<unsigned char>;

// A route writes its output into `out` (sized for it) and returns the
// length, or SIZE_MAX for a failure.
struct Route {
  std::string name;
  std::function<size_t(const Bytes& in, Bytes& out)> run;
  double best = 1e30;
  const char* failed = nullptr;  // why it failed, if it did
  bool checks = true;            // whether its output must equal the reference
};

size_t VokDecode(const Bytes& in, Bytes& out) {
  vok_decoder d;
  vok_decoder_init(&d, VOK_STRICT);
  vok_progress p;
  return vok_decode(&d, in.data(), in.size(), 1, out.data(), out.size(), &p) ==
                 VOK_OK
             ? p.written
             : SIZE_MAX;
}

size_t VokEncode(const Bytes& in, Bytes& out) {
  vok_encoder e;
  vok_encoder_init(&e, VOK_STRICT);
  vok_progress p;
  return vok_encode(&e, in.data(), in.size(), 1, out.data(), out.size(), &p) ==
                 VOK_OK
             ? p.written
             : SIZE_MAX;
}

size_t Iconv(const char* to, const char* from, const Bytes& in, Bytes& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return SIZE_MAX;
  char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(in.data()));
  size_t left = in.size();
  char* dst = reinterpret_cast<char*>(out.data());
  size_t room = out.size();
  const size_t r = iconv(cd, &src, &left, &dst, &room);
  iconv_close(cd);
  return r == static_cast<size_t>(-1) ? SIZE_MAX : out.size() - room;
}

// ICU converts through UTF-16 with its own pivot buffer, as
// ucnv_convertEx does in a program that streams.
size_t Icu(const char* to, const char* from, const Bytes& in, Bytes& out) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter* source = ucnv_open(from, &status);
  UConverter* target = ucnv_open(to, &status);
  if (U_FAILURE(status)) return SIZE_MAX;
  ucnv_setToUCallBack(source, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                      nullptr, &status);
  ucnv_setFromUCallBack(target, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr,
                        nullptr, &status);
  char* dst = reinterpret_cast<char*>(out.data());
  const char* src = reinterpret_cast<const char*>(in.data());
  ucnv_convertEx(target, source, &dst, dst + out.size(), &src, src + in.size(),
                 nullptr, nullptr, nullptr, nullptr, true, true, &status);
  ucnv_close(source);
  ucnv_close(target);
  return U_FAILURE(status)
             ? SIZE_MAX
             : static_cast<size_t>(dst - reinterpret_cast<char*>(out.data()));
}

size_t Copy(const Bytes& in, Bytes& out) {
  std::memcpy(out.data(), in.data(), in.size());
  return in.size();
}

// Answers that are not text: their value is kept where the compiler sees
// it used.
volatile uint64_t g_sink;

size_t Count(const Bytes& in, Bytes&) {
  uint64_t n = 0;
  vok_count(in.data(), in.size(), "\n", 1, 0, &n);
  g_sink = n;
  return 0;
}

size_t Validate(const Bytes& in, Bytes&) {
  size_t first = 0;
  vok_validate(in.data(), in.size(), &first);
  g_sink = first;
  return first == in.size() ? 0 : SIZE_MAX;
}

size_t Inspect(const Bytes& in, Bytes&) {
  vok_inspection r;
  vok_inspect(in.data(), in.size(), &r);
  g_sink = r.ascii;
  return r.first_undecodable == in.size() ? 0 : SIZE_MAX;
}

// Runs the routes interleaved and prints each one's best rate, in MB/s of
// the input, and its ratio to the first route (memcpy).
void Measure(const char* title, const Bytes& in, std::vector<Route>& routes,
             const Bytes& reference, int rounds) {
  using Clock = std::chrono::steady_clock;
  Bytes out(3 * in.size() + 64, 1);
  for (int round = 0; round < rounds; ++round) {
    for (Route& r : routes) {
      if (r.failed) continue;
      std::memset(out.data(), 0, 64);
      const auto start = Clock::now();
      const size_t n = r.run(in, out);
      const double s =
          std::chrono::duration<double>(Clock::now() - start).count();
      if (n == SIZE_MAX) {
        r.failed = "refused the input";
        continue;
      }
      if (r.checks && (n != reference.size() ||
                       std::memcmp(out.data(), reference.data(), n) != 0)) {
        r.failed = "wrote other bytes";
        continue;
      }
      if (s < r.best) r.best = s;
    }
  }
  std::printf("%s (%zu bytes)\n", title, in.size());
  const double limit = routes[0].best;
  for (const Route& r : routes) {
    if (r.failed)
      std::printf("  %-22s FAILED (%s)\n", r.name.c_str(), r.failed);
    else
      std::printf("  %-22s %9.0f MB/s  %6.3fx memcpy\n", r.name.c_str(),
                  static_cast<double>(in.size()) / r.best / 1e6,
                  limit / r.best);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: conversion_bench ROUNDS FILE...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  for (int k = 2; k < argc; ++k) {
    std::ifstream file(argv[k], std::ios::binary);
    const Bytes cp932((std::istreambuf_iterator<char>(file)),
                      std::istreambuf_iterator<char>());
    Bytes utf8(3 * cp932.size() + 64);
    const size_t n = VokDecode(cp932, utf8);
    if (n == SIZE_MAX) {
      std::fprintf(stderr, "%s does not decode\n", argv[k]);
      return 1;
    }
    utf8.resize(n);
    std::vector<Route> decode = {
        {"memcpy", Copy, 1e30, nullptr, false},
        {"vok_count", Count, 1e30, nullptr, false},
        {"vok_validate", Validate, 1e30, nullptr, false},
        {"vok_inspect", Inspect, 1e30, nullptr, false},
        {"vok_decode", VokDecode},
#ifdef VOK_WITH_ENCODING_RS
        {"encoding_rs",
         [](const Bytes& in, Bytes& out) {
           return ers_sjis_to_utf8(in.data(), in.size(), out.data(),
                                   out.size());
         }},
#endif
        {"iconv(3)",
         [](const Bytes& in, Bytes& out) {
           return Iconv("UTF-8", "CP932", in, out);
         }},
        {"ICU ucnv_convertEx",
         [](const Bytes& in, Bytes& out) {
           return Icu("UTF-8", "windows-31j", in, out);
         }},
    };
    std::vector<Route> encode = {
        {"memcpy", Copy, 1e30, nullptr, false},
        {"vok_encode", VokEncode},
#ifdef VOK_WITH_ENCODING_RS
        {"encoding_rs",
         [](const Bytes& in, Bytes& out) {
           return ers_utf8_to_sjis(in.data(), in.size(), out.data(),
                                   out.size());
         }},
#endif
        {"iconv(3)",
         [](const Bytes& in, Bytes& out) {
           return Iconv("CP932", "UTF-8", in, out);
         }},
        {"ICU ucnv_convertEx",
         [](const Bytes& in, Bytes& out) {
           return Icu("windows-31j", "UTF-8", in, out);
         }},
    };
    const std::string name = argv[k];
    Measure((name + ": CP932 to UTF-8").c_str(), cp932, decode, utf8, rounds);
    Measure((name + ": UTF-8 to CP932 (rates of the UTF-8 bytes)").c_str(),
            utf8, encode, cp932, rounds);
  }
  return 0;
}
