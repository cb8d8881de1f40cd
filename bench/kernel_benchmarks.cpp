#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "bench/copy_timing.h"
#include "bench/suite.h"
#include "plugin/methods.h"
#include "sjis/scan_kernels.h"

namespace bench {
namespace {

struct KernelChoice {
  int id;
  const char* route;
};

constexpr KernelChoice kKernels[] = {{SearchKernelScalar, "k-scalar"},
                                     {SearchKernelSse2, "k-sse2"},
                                     {SearchKernelAvx2, "k-avx2"},
                                     {SearchKernelAvx512, "k-avx512"},
                                     {SearchKernelNeon, "k-vl"}};

// The one place where the suite picks the library's search kernel. False
// when the processor does not run it.
bool ForceKernel(int id) { return SelectSearchKernel(id); }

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

void TimeKernel(benchmark::State& state, const BenchCase& c, Op op,
                int kernel) {
  const PluginMethods& m = LinkedMethods();
  if (!ForceKernel(kernel)) {
    state.SkipWithError("kernel not run by this processor");
    return;
  }
  const std::string& text = InputBytes(c.path);
  const HeldArgs args(text, c.sep, c.with, static_cast<int32_t>(c.fields),
                      c.mode);
  TimeWithCopy(state, text,
               [&] { benchmark::DoNotOptimize(RunLibrary(m, op, *args)); });
  ForceKernel(SearchKernelAuto);
}

double Now() {
  return std::chrono::duration<double>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The blind limit of a count of a one-byte separator: the bytes equal to
// it, 64 at a time, with no thought of characters. What no count or k-th
// search of this kernel can pass.
__attribute__((target("avx512f,avx512bw,popcnt"))) int64_t BlindCount(
    const unsigned char* p, size_t n, unsigned char sep) {
  const __m512i splat = _mm512_set1_epi8(static_cast<char>(sep));
  int64_t count = 0;
  size_t i = 0;
  for (; i + 64 <= n; i += 64)
    count += __builtin_popcountll(
        _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + i), splat));
  for (; i < n; ++i) count += p[i] == sep;
  return count;
}

// The blind limit of a ReplaceAll of a one-byte separator by two bytes:
// each byte equal to it doubled into the new string by byte compress, 64
// text bytes at a time, with no thought of characters, into out (room for
// 2n + 64 bytes); the output length. The host's build of the result comes
// on top, as for the library.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt")))
size_t
BlindDouble(const unsigned char* p, size_t n, unsigned char sep,
            const unsigned char* with, unsigned char* out) {
  // Slot 2i takes byte i of a half, 2i + 1 the second new byte.
  const __m512i slots = _mm512_set_epi64(
      0x5F1F5E1E5D1D5C1C, 0x5B1B5A1A59195818, 0x5717561655155414,
      0x5313521251115010, 0x4F0F4E0E4D0D4C0C, 0x4B0B4A0A49094808,
      0x4707460645054404, 0x4303420241014000);
  const __m512i high = _mm512_add_epi8(slots, _mm512_set1_epi8(32));
  const __m512i splat = _mm512_set1_epi8(static_cast<char>(sep));
  const __m512i second = _mm512_set1_epi8(static_cast<char>(with[1]));
  size_t w = 0, i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i x = _mm512_loadu_si512(p + i);
    const uint64_t m = _mm512_cmpeq_epi8_mask(x, splat);
    const __m512i first =
        _mm512_mask_set1_epi8(x, m, static_cast<char>(with[0]));
    const uint64_t keepLow =
        0x5555555555555555u | _pdep_u64(m, 0xAAAAAAAAAAAAAAAAu);
    const uint64_t keepHigh =
        0x5555555555555555u | _pdep_u64(m >> 32, 0xAAAAAAAAAAAAAAAAu);
    _mm512_storeu_si512(
        out + w, _mm512_maskz_compress_epi8(
                     keepLow, _mm512_permutex2var_epi8(first, slots, second)));
    w += 32 + static_cast<size_t>(__builtin_popcount(static_cast<uint32_t>(m)));
    _mm512_storeu_si512(
        out + w, _mm512_maskz_compress_epi8(
                     keepHigh, _mm512_permutex2var_epi8(first, high, second)));
    w += 32 + static_cast<size_t>(__builtin_popcountll(m >> 32));
  }
  for (; i < n; ++i) {
    if (p[i] == sep) {
      out[w++] = with[0];
      out[w++] = with[1];
    } else {
      out[w++] = p[i];
    }
  }
  return w;
}

// The widest kernel beside the one before it and memcpy of the same bytes
// (and, for one-byte separators, the blind count, or for ReplaceAll by
// two bytes the blind doubling with the host's build), one
// call of each per iteration in turns, each timed alone and the best time
// of each kept: on a shared machine the ratios then come from the same
// moments. Reported as counters (rates / memcpy, and AVX-512 / AVX2).
void TimeInterleaved(benchmark::State& state, const BenchCase& c, Op op) {
  const PluginMethods& m = LinkedMethods();
  if (!SearchKernelSupported(SearchKernelAvx512) ||
      !SearchKernelSupported(SearchKernelAvx2)) {
    state.SkipWithError("kernel not run by this processor");
    return;
  }
  const std::string& text = InputBytes(c.path);
  const HeldArgs args(text, c.sep, c.with, static_cast<int32_t>(c.fields),
                      c.mode);
  // Every route reads the bytes of the host's string, which the library
  // works on: a copy of `text` elsewhere would be in the cache after
  // memcpy when the library's bytes are not.
  const unsigned char* const bytes = (*args).source->buffer + 1;
  std::vector<unsigned char> into(text.size() + 1);
  const bool blind =
      c.sep.size() == 1 && (op != Op::ReplaceAll || c.with.size() == 2);
  std::vector<unsigned char> doubled(op == Op::ReplaceAll ? 2 * text.size() + 64
                                                          : 0);
  const int routes = blind ? 4 : 3;
  double best[4] = {1e30, 1e30, 1e30, 1e30};  // memcpy, AVX2, AVX-512, blind
  const auto run = [&](int route) {
    if (route == 0) {
      std::memcpy(into.data(), bytes, text.size());
      benchmark::DoNotOptimize(into.data());
      benchmark::ClobberMemory();
    } else if (route == 3 && op == Op::ReplaceAll) {
      const auto* with = reinterpret_cast<const unsigned char*>(c.with.data());
      const size_t length =
          BlindDouble(bytes, text.size(), static_cast<unsigned char>(c.sep[0]),
                      with, doubled.data());
      HostString built =
          BuildString(doubled.data(), static_cast<int32_t>(length));
      benchmark::DoNotOptimize(built);
      ReleaseString(built);
    } else if (route == 3) {
      benchmark::DoNotOptimize(
          BlindCount(bytes, text.size(), static_cast<unsigned char>(c.sep[0])));
    } else {
      benchmark::DoNotOptimize(RunLibrary(m, op, *args));
    }
  };
  int turn = 0;
  for (auto _ : state) {
    for (int i = 0; i < routes; ++i) {
      const int route = (turn + i) % routes;
      // The choice asks cpuid, which costs microseconds in a virtual
      // machine: made before the clock starts.
      if (route == 1 || route == 2)
        SelectSearchKernel(route == 1 ? SearchKernelAvx2 : SearchKernelAvx512);
      const double start = Now();
      run(route);
      best[route] = std::min(best[route], Now() - start);
    }
    turn = (turn + 1) % routes;
  }
  ForceKernel(SearchKernelAuto);
  state.counters["avx2_per_memcpy"] = best[0] / best[1];
  state.counters["avx512_per_memcpy"] = best[0] / best[2];
  state.counters["avx512_per_avx2"] = best[1] / best[2];
  state.counters["memcpy_mb_per_s"] =
      static_cast<double>(text.size()) / best[0] / 1e6;
  if (blind) state.counters["blind_per_memcpy"] = best[0] / best[3];
  state.SetBytesProcessed(state.iterations() * routes *
                          static_cast<int64_t>(text.size()));
}

}  // namespace

void RegisterKernelBenchmarks(const std::vector<BenchCase>& cases,
                              const std::vector<std::string>& sizes) {
  for (const BenchCase& c : cases) {
    if (std::find(sizes.begin(), sizes.end(), c.size) == sizes.end()) continue;
    for (const Op op : {Op::Count, Op::Nth, Op::ReplaceAll}) {
      for (const KernelChoice& k : kKernels) {
        const std::string name = std::string(OpName(op)) + "/" + c.input + "/" +
                                 c.size + "/" + c.separator + "/" + k.route;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&c, op, k](benchmark::State& state) {
                                       TimeKernel(state, c, op, k.id);
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
      const std::string name = std::string(OpName(op)) + "/" + c.input + "/" +
                               c.size + "/" + c.separator + "/ab-avx512";
      benchmark::RegisterBenchmark(
          name.c_str(),
          [&c, op](benchmark::State& state) { TimeInterleaved(state, c, op); })
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace bench
