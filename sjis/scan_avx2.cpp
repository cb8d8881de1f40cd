// The block scan 32 bytes at a time. Built with AVX2 (and POPCNT)
// enabled; run only after cpuid and xgetbv have said yes. Everything it
// compiles has internal linkage, so no function built for AVX2 can stand
// in for another file's copy.
#include <cstdint>
#include <type_traits>

#include "sjis/scan_state.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace {

#include "sjis/block_scan.inc"

struct Avx2Lanes {
  using Vec = __m256i;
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
  static Vec Eq(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
  static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
  static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm256_sub_epi8(a, b); }
  static Vec GtS(Vec a, Vec b) { return _mm256_cmpgt_epi8(a, b); }
  static uint64_t Bits(Vec v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
  }
  static constexpr bool kExpands = true;
  // Stores at `to` the 16 bytes picked by pick[0, 16) from the eight at
  // `eight` followed by the eight at `extra`.
  static void PickStore(unsigned char* to, const unsigned char* eight,
                        const unsigned char* extra, const unsigned char* pick) {
    const __m128i bytes = _mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(eight)),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(extra)));
    const __m128i order =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(pick));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_shuffle_epi8(bytes, order));
  }
};

}  // namespace

extern const ScanFunctions kAvx2Scan = FunctionsOf<Avx2Lanes>();

#else

// Never selected without AVX2 (SearchKernelSupported says no).
extern const ScanFunctions kScalarScan;
extern const ScanFunctions kAvx2Scan = kScalarScan;

#endif
