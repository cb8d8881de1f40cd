// The block scan with AVX-512 mask registers: a byte compare gives its
// mask straight into a mask register, one bit per byte, with no movemask.
// Built with AVX-512 F, BW, VL, VBMI and VBMI2 (and POPCNT, BMI1, BMI2)
// enabled, in 64-bit builds only; run only after cpuid and xgetbv have
// said yes. Everything it compiles has internal linkage, so no function
// built for AVX-512 can stand in for another file's copy.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "sjis/block_lanes.h"
#include "sjis/debug_check.h"
#include "sjis/scan_kernels.h"
#include "sjis/scan_state.h"

#if VOK_CARRIES_AVX512 && defined(__AVX512BW__) && defined(__AVX512VL__) && \
    defined(__AVX512VBMI__) && defined(__AVX512VBMI2__) && defined(__BMI2__)
#include <immintrin.h>

namespace {

#include "sjis/kernel_table.inc"

// A one-byte occurrence replaced by two bytes, for 32 text bytes at a time:
// the bytes (the new string's first byte at each occurrence) are spread to
// 64 slots, byte j at slot 2j and the new string's second byte at 2j + 1,
// and the slots kept are compressed together: every even one, and the odd
// ones after occurrences. Writes 64 bytes at `to`, of which the first
// 32 + popcount(hits) count, and returns that length. `bytes` holds the
// 32 bytes from byte `from` (0 or 32) on; hits has one bit for each.
inline __attribute__((always_inline)) uint32_t DoubleOccurrences(
    unsigned char* to, __m512i bytes, unsigned from, uint32_t hits,
    unsigned char second) {
  // Index bit 6 picks the second operand, the new string's second byte.
  const __m512i slots = _mm512_set_epi64(
      0x5F1F5E1E5D1D5C1C, 0x5B1B5A1A59195818, 0x5717561655155414,
      0x5313521251115010, 0x4F0F4E0E4D0D4C0C, 0x4B0B4A0A49094808,
      0x4707460645054404, 0x4303420241014000);
  const __m512i spread = _mm512_permutex2var_epi8(
      bytes, _mm512_add_epi8(slots, _mm512_set1_epi8(static_cast<char>(from))),
      _mm512_set1_epi8(static_cast<char>(second)));
  const uint64_t keep =
      0x5555555555555555u | _pdep_u64(hits, 0xAAAAAAAAAAAAAAAAu);
  _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(keep, spread));
  return 32 + static_cast<uint32_t>(__builtin_popcount(hits));
}

// 64 bytes to a vector: one compare per mask of a 64-start block (ahead
// of AVX-512VL's 32-byte vectors on nearly every count and search
// measured).
struct Avx512Lanes {
  using Vec = __m512i;
  using Hits = __mmask64;  // a compare's result
  static constexpr unsigned kWidth = 64;
  static constexpr bool kExpands = true;
  static constexpr bool kCompresses = true;
  static Vec Load(const unsigned char* p) { return _mm512_loadu_si512(p); }
  // The first count bytes from p (count <= 64), zeros after them; the
  // bytes past count are not read, so they may lie on no page at all.
  static Vec LoadFirst(const unsigned char* p, unsigned count) {
    return _mm512_maskz_loadu_epi8(_bzhi_u64(~uint64_t{0}, count), p);
  }
  static void Store(unsigned char* p, Vec v) { _mm512_storeu_si512(p, v); }
  static void ClearUpperHalves() { _mm256_zeroupper(); }
  // Runs between occurrences copy in two 32-byte halves: one 64-byte
  // store per occurrence, always across two cache lines, ran slower.
  static void Copy64(unsigned char* to, const unsigned char* from) {
    const __m256i low =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i high =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), high);
  }
  static Vec Splat(unsigned char b) {
    return _mm512_set1_epi8(static_cast<char>(b));
  }
  static Hits Eq(Vec a, Vec b) { return _mm512_cmpeq_epi8_mask(a, b); }
  static Hits GtS(Vec a, Vec b) { return _mm512_cmpgt_epi8_mask(a, b); }
  static Vec Or(Vec a, Vec b) { return _mm512_or_si512(a, b); }
  static Hits Or(Hits a, Hits b) { return _kor_mask64(a, b); }
  static Vec And(Vec a, Vec b) { return _mm512_and_si512(a, b); }
  static Hits And(Hits a, Hits b) { return _kand_mask64(a, b); }
  static Vec Xor(Vec a, Vec b) { return _mm512_xor_si512(a, b); }
  static Vec Sub(Vec a, Vec b) { return _mm512_sub_epi8(a, b); }
  static Vec Where(Hits c, Vec v) { return _mm512_maskz_mov_epi8(c, v); }
  static uint64_t Bits(Hits h) { return h; }
  // Writes b + the position of each of m's set bits into out[], lowest
  // first, eight at a time: out[0, 8 * ceil(popcount / 8)), the entries
  // past the popcount garbage; a group of garbage for no bit, which costs
  // less than a branch. The positions come out of one byte compress, each
  // group of eight widened and stored at once.
  static void FlattenEights(uint64_t* out, uint64_t m, uint64_t b) {
    const Vec iota = _mm512_set_epi64(0x3F3E3D3C3B3A3938, 0x3736353433323130,
                                      0x2F2E2D2C2B2A2928, 0x2726252423222120,
                                      0x1F1E1D1C1B1A1918, 0x1716151413121110,
                                      0x0F0E0D0C0B0A0908, 0x0706050403020100);
    const Vec at = _mm512_maskz_compress_epi8(m, iota);
    const Vec base = _mm512_set1_epi64(static_cast<long long>(b));
    _mm512_storeu_si512(
        out, _mm512_add_epi64(
                 base, _mm512_maskz_cvtepu8_epi64(
                           0xFF, _mm512_maskz_extracti32x4_epi32(0xF, at, 0))));
    const auto count = static_cast<uint32_t>(__builtin_popcountll(m));
    if (count <= 8) return;
    alignas(64) unsigned char spill[64];
    _mm512_store_si512(spill, at);
    for (uint32_t i = 8; i < count; i += 8) {
      const auto* const group = reinterpret_cast<const __m128i*>(spill + i);
      const Vec wide = _mm512_maskz_cvtepu8_epi64(0xFF, _mm_loadl_epi64(group));
      _mm512_storeu_si512(out + i, _mm512_add_epi64(base, wide));
    }
  }
  // Writes the 64 bytes at `block` with the one-byte occurrences of m
  // replaced by the D bytes of `with`; the output length. Stores reach at
  // most 128 bytes past `to`.
  template <unsigned D>
  static uint32_t ReplaceInBlock(unsigned char* to, const unsigned char* block,
                                 uint64_t m, const unsigned char* with) {
    const Vec text = Load(block);
    if constexpr (D == 0) {
      Store(to, _mm512_maskz_compress_epi8(~m, text));
      return kWidth - static_cast<uint32_t>(__builtin_popcountll(m));
    }
    const Vec first =
        _mm512_mask_set1_epi8(text, m, static_cast<char>(with[0]));
    if constexpr (D == 1) {
      Store(to, first);
      return kWidth;
    }
    const uint32_t low =
        DoubleOccurrences(to, first, 0, static_cast<uint32_t>(m), with[1]);
    return low + DoubleOccurrences(to + low, first, 32,
                                   static_cast<uint32_t>(m >> 32), with[1]);
  }
};

static_assert(BlockLanes<Avx512Lanes>);

}  // namespace

extern const ScanFunctions kAvx512Scan = FunctionsOf<Avx512Lanes>();

#endif
