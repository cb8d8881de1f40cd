// The block scan 32 bytes at a time. Built with AVX2 (and POPCNT, BMI1)
// enabled; run only after cpuid and xgetbv have said yes. Everything it
// compiles has internal linkage, so no function built for AVX2 can stand
// in for another file's copy.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "sjis/block_lanes.h"
#include "sjis/debug_check.h"
#include "sjis/scan_state.h"

#if defined(__AVX2__)
#include <immintrin.h>

namespace {

#include "sjis/kernel_table.inc"

struct Avx2Lanes {
  using Vec = __m256i;
  static constexpr unsigned kWidth = 32;
  static constexpr bool kExpands = true;
  static constexpr bool kCompresses = false;  // expands by the table
  static Vec Load(const unsigned char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static void Store(unsigned char* p, Vec v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
  }
  static Vec Splat(unsigned char b) {
    return _mm256_set1_epi8(static_cast<char>(b));
  }
  static void ClearUpperHalves() { _mm256_zeroupper(); }
  static Vec Eq(Vec a, Vec b) { return _mm256_cmpeq_epi8(a, b); }
  static Vec GtS(Vec a, Vec b) { return _mm256_cmpgt_epi8(a, b); }
  static Vec Or(Vec a, Vec b) { return _mm256_or_si256(a, b); }
  static Vec And(Vec a, Vec b) { return _mm256_and_si256(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm256_xor_si256(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm256_sub_epi8(a, b); }
  static Vec Where(Vec c, Vec v) { return And(c, v); }
  static uint64_t Bits(Vec v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
  }
  // Two expansions of eight bytes at once, one in each half: stores at
  // `to` the 16 bytes picked by low[0, 16) from the eight at `sixteen`
  // followed by the eight at `extra`, and at `to + second` those picked by
  // high[0, 16) from the next eight followed by the same eight.
  static void PickStorePair(unsigned char* to, uint32_t second,
                            const unsigned char* sixteen,
                            const unsigned char* extra,
                            const unsigned char* low,
                            const unsigned char* high) {
    // Both halves hold the sixteen text bytes; the eight that a half does
    // not pick from give way to the extra ones, so the high half finds its
    // text at 8-15 and the extra at 0-7: its picks, with bit 3 flipped.
    const __m256i text = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
    const __m256i bytes = _mm256_blend_epi32(
        text,
        _mm256_broadcastq_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(extra))),
        0x3C);
    const __m256i order = _mm256_xor_si256(
        _mm256_inserti128_si256(
            _mm256_castsi128_si256(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1),
        _mm256_set_epi64x(0x0808080808080808, 0x0808080808080808, 0, 0));
    const __m256i picked = _mm256_shuffle_epi8(bytes, order);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm256_castsi256_si128(picked));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + second),
                     _mm256_extracti128_si256(picked, 1));
  }
};

static_assert(BlockLanes<Avx2Lanes>);

}  // namespace

extern const ScanFunctions kAvx2Scan = FunctionsOf<Avx2Lanes>();

#endif
