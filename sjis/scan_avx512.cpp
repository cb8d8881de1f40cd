// The block scan with AVX-512 mask registers: a byte compare gives its
// mask straight into a mask register, one bit per byte, with no movemask.
// Built with AVX-512 F, BW, VL, VBMI and VBMI2 (and POPCNT) enabled; run
// only after cpuid and xgetbv have said yes. Everything it compiles has
// internal linkage, so no function built for AVX-512 can stand in for
// another file's copy.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "sjis/debug_check.h"
#include "sjis/scan_state.h"

#if defined(__AVX512BW__) && defined(__AVX512VL__) && \
    defined(__AVX512VBMI__) && defined(__AVX512VBMI2__)
#include <immintrin.h>

namespace {

#include "sjis/block_scan.inc"

// 64 bytes to a vector: one compare per mask of a 64-start block.
struct Avx512Lanes {
  using Vec = __m512i;
  using Hits = __mmask64;  // a compare's result
  static constexpr unsigned kWidth = 64;
  static Vec Load(const unsigned char* p) { return _mm512_loadu_si512(p); }
  static void Store(unsigned char* p, Vec v) { _mm512_storeu_si512(p, v); }
  static Vec Splat(unsigned char b) {
    return _mm512_set1_epi8(static_cast<char>(b));
  }
  static Hits Eq(Vec a, Vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
  static Vec Or(Vec a, Vec b) { return _mm512_or_si512(a, b); }
  static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm512_sub_epi8(a, b); }
  static Hits GtS(Vec a, Vec b) { return _mm512_cmpgt_epi8_mask(a, b); }
  static Hits Or(Hits a, Hits b) { return _kor_mask64(a, b); }
  static Hits And(Hits a, Hits b) { return _kand_mask64(a, b); }
  static uint64_t Bits(Hits h) { return h; }
  static constexpr bool kExpands = false;
};

// 32 bytes to a vector (AVX-512VL): the same compares into 32-bit masks.
struct Avx512VlLanes {
  using Vec = __m256i;
  using Hits = __mmask32;
  static constexpr unsigned kWidth = 32;
  static Vec Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void Store(unsigned char* p, Vec v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static Vec Splat(unsigned char b) {
    return _mm256_set1_epi8(static_cast<char>(b));
  }
  static Hits Eq(Vec a, Vec b) { return _mm256_cmpeq_epi8_mask(a, b); }
  static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
  static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm256_sub_epi8(a, b); }
  static Hits GtS(Vec a, Vec b) { return _mm256_cmpgt_epi8_mask(a, b); }
  static Hits Or(Hits a, Hits b) { return _kor_mask32(a, b); }
  static Hits And(Hits a, Hits b) { return _kand_mask32(a, b); }
  static uint64_t Bits(Hits h) { return h; }
  static constexpr bool kExpands = false;
};

#ifndef VOK_AVX512_TRY_WIDTH
#define VOK_AVX512_TRY_WIDTH 64
#endif
using Avx512Chosen =
    std::conditional_t<VOK_AVX512_TRY_WIDTH == 64 && kBlock == 64, Avx512Lanes,
                       Avx512VlLanes>;

}  // namespace

extern const ScanFunctions kAvx512Scan = FunctionsOf<Avx512Chosen>();

#else

// Never selected without AVX-512 (SearchKernelSupported says no).
extern const ScanFunctions kScalarScan;
extern const ScanFunctions kAvx512Scan = kScalarScan;

#endif
