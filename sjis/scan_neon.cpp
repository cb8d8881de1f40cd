// The block scan 16 bytes at a time on 64-bit ARM, where NEON is always
// there. NEON has no byte movemask: a compare's bytes (all ones or zero)
// are weighted by their bit in each half and the halves summed, which
// gives the one bit per byte that the block masks are made of.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "sjis/block_lanes.h"
#include "sjis/debug_check.h"
#include "sjis/scan_state.h"

#if defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>

namespace {

#include "sjis/kernel_table.inc"

struct NeonLanes {
  using Vec = uint8x16_t;
  static constexpr unsigned kWidth = 16;
  static constexpr bool kExpands = true;
  static constexpr bool kCompresses = false;  // expands by the table
  static Vec Load(const unsigned char* p) { return vld1q_u8(p); }
  static void Store(unsigned char* p, Vec v) { vst1q_u8(p, v); }
  static Vec Splat(unsigned char b) { return vdupq_n_u8(b); }
  static Vec Eq(Vec a, Vec b) { return vceqq_u8(a, b); }
  static Vec GtS(Vec a, Vec b) {
    return vcgtq_s8(vreinterpretq_s8_u8(a), vreinterpretq_s8_u8(b));
  }
  static Vec Or(Vec a, Vec b) { return vorrq_u8(a, b); }
  static Vec And(Vec a, Vec b) { return vandq_u8(a, b); }
  static Vec Xor(Vec a, Vec b) { return veorq_u8(a, b); }
  static Vec Sub(Vec a, Vec b) { return vsubq_u8(a, b); }
  static Vec Where(Vec c, Vec v) { return And(c, v); }
  // v's bytes are all ones or zero: byte j's bit is its weight 1 << (j % 8),
  // and each half's weights add up to its eight bits.
  static uint64_t Bits(Vec v) {
    static constexpr uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                             1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weighted = vandq_u8(v, vld1q_u8(kWeights));
    return uint64_t{vaddv_u8(vget_low_u8(weighted))} |
           uint64_t{vaddv_u8(vget_high_u8(weighted))} << 8;
  }
  // Two expansions of eight bytes: at `to` the 16 bytes picked by
  // low[0, 16) from the eight at `sixteen` followed by the eight at
  // `extra`, and at `to + second` those picked by high[0, 16) from the next
  // eight followed by the same eight. A table lookup gives zero for the
  // picks past its 16 bytes, which lie past what counts.
  static void PickStorePair(unsigned char* to, uint32_t second,
                            const unsigned char* sixteen,
                            const unsigned char* extra,
                            const unsigned char* low,
                            const unsigned char* high) {
    const uint8x8_t with = vld1_u8(extra);
    vst1q_u8(to,
             vqtbl1q_u8(vcombine_u8(vld1_u8(sixteen), with), vld1q_u8(low)));
    vst1q_u8(to + second, vqtbl1q_u8(vcombine_u8(vld1_u8(sixteen + 8), with),
                                     vld1q_u8(high)));
  }
};

static_assert(BlockLanes<NeonLanes>);

}  // namespace

extern const ScanFunctions kNeonScan = FunctionsOf<NeonLanes>();

#endif
