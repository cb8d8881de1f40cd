// The block scan 16 bytes at a time. Built with SSE2 enabled; run only
// where the processor has it.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "sjis/block_lanes.h"
#include "sjis/debug_check.h"
#include "sjis/scan_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

#include "sjis/kernel_table.inc"

// Has the same operations as the one-byte lanes, with sixteen bytes per vector and masks of 0xFF
// or 0 in each byte.
struct Sse2Lanes {
  using Vec = __m128i;
  static constexpr unsigned kWidth = 16;
  static constexpr bool kExpands = false;  // no byte shuffle
  static constexpr bool kCompresses = false;
  // The unaligned load accepts a block starting at any text offset; an aligned one would fault
  // there.
  static Vec Load(const unsigned char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static void Store(unsigned char* p, Vec v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  }
  static Vec Splat(unsigned char b) {
    return _mm_set1_epi8(static_cast<char>(b));
  }
  static Vec Eq(Vec a, Vec b) { return _mm_cmpeq_epi8(a, b); }
  // SSE2 compares bytes for order only as signed values, so 0x80..0xFF rank below 0x00.
  static Vec GtS(Vec a, Vec b) { return _mm_cmpgt_epi8(a, b); }
  static Vec Or(Vec a, Vec b) { return _mm_or_si128(a, b); }
  static Vec And(Vec a, Vec b) { return _mm_and_si128(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm_xor_si128(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm_sub_epi8(a, b); }
  static Vec Where(Vec c, Vec v) { return And(c, v); }
  // Lane j's top bit becomes bit j, and bits 16 to 63 stay zero: matches in lanes 0 and 3 give 9.
  static uint64_t Bits(Vec v) {
    return static_cast<uint32_t>(_mm_movemask_epi8(v));
  }
};

static_assert(BlockLanes<Sse2Lanes>);

}  // namespace

extern const ScanFunctions kSse2Scan = FunctionsOf<Sse2Lanes>();

#endif
