/*
 * Decides which vector instruction sets may be used by testing cpuid and XCR0 bits against fixed
 * masks. The readers fetch the raw words, the Usable functions judge whatever words they are
 * given, and the CpuHas functions join the two for the running processor. On other architectures
 * the readers return zeros, so each CpuHas answer is no.
 */
#include "sjis/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

static_assert(kCpuidSse2 == bit_SSE2 && kCpuidPopcnt == bit_POPCNT &&
              kCpuidOsxsave == bit_OSXSAVE && kCpuidAvx == bit_AVX &&
              kCpuidAvx2 == bit_AVX2);
static_assert(kCpuidBmi1 == bit_BMI && kCpuidBmi2 == bit_BMI2 &&
              kCpuidAvx512F == bit_AVX512F && kCpuidAvx512Bw == bit_AVX512BW &&
              kCpuidAvx512Vl == bit_AVX512VL &&
              kCpuidAvx512Vbmi == bit_AVX512VBMI &&
              kCpuidAvx512Vbmi2 == bit_AVX512VBMI2);

CpuidWords ReadCpuidWords() {
  // Each query leaves the zeros where the processor lacks the leaf; the
  // first also checks that cpuid exists at all.
  unsigned a = 0, b = 0, c = 0, d = 0;
  __get_cpuid(1, &a, &b, &c, &d);
  CpuidWords words{c, d, 0, 0};
  // Cleared again because leaf 1 has filled them: where leaf 7 is missing the next query writes
  // nothing, and leaf 1's bits would pass for leaf 7's.
  a = b = c = d = 0;
  __get_cpuid_count(7, 0, &a, &b, &c, &d);
  words.leaf7Ebx = b;
  words.leaf7Ecx = c;
  return words;
}

uint32_t ReadEnabledRegisterState() {
  uint32_t low;
  uint32_t high;
  // ecx = 0 selects XCR0, returned in edx:eax; the kState bits all lie in the low half.
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  (void)high;
  return low;
}

#else

CpuidWords ReadCpuidWords() { return CpuidWords{0, 0, 0, 0}; }
uint32_t ReadEnabledRegisterState() { return 0; }

#endif

bool Sse2Usable(const CpuidWords& words) {
  return (words.leaf1Edx & kCpuidSse2) != 0;
}

bool Avx2Usable(const CpuidWords& words, RegisterStateReader enabledState) {
  // The AVX2 kernel counts with POPCNT and finds a block's hits with
  // TZCNT (BMI1, which every processor with AVX2 has had).
  constexpr uint32_t kLeaf1 = kCpuidOsxsave | kCpuidAvx | kCpuidPopcnt;
  constexpr uint32_t kLeaf7Ebx = kCpuidAvx2 | kCpuidBmi1;
  constexpr uint32_t kState = kStateXmm | kStateYmm;
  // Must come before enabledState(), since xgetbv is invalid without OSXSAVE. Comparing with the
  // whole mask demands every bit, not just one of them.
  if ((words.leaf1Ecx & kLeaf1) != kLeaf1) return false;
  if ((enabledState() & kState) != kState) return false;
  return (words.leaf7Ebx & kLeaf7Ebx) == kLeaf7Ebx;
}

bool Avx512Usable(const CpuidWords& words, RegisterStateReader enabledState) {
  constexpr uint32_t kLeaf7Ebx =
      kCpuidBmi2 | kCpuidAvx512F | kCpuidAvx512Bw | kCpuidAvx512Vl;
  constexpr uint32_t kLeaf7Ecx = kCpuidAvx512Vbmi | kCpuidAvx512Vbmi2;
  constexpr uint32_t kState = kStateOpmask | kStateZmmHi256 | kStateHi16Zmm;
  if (!Avx2Usable(words, enabledState)) return false;
  if ((words.leaf7Ebx & kLeaf7Ebx) != kLeaf7Ebx) return false;
  if ((words.leaf7Ecx & kLeaf7Ecx) != kLeaf7Ecx) return false;
  // With the bits Avx2Usable has checked, the state must contain 0xE6: 0x06 passes for AVX2 but
  // fails here.
  return (enabledState() & kState) == kState;
}

bool CpuHasSse2() { return Sse2Usable(ReadCpuidWords()); }

bool CpuHasAvx2() {
  return Avx2Usable(ReadCpuidWords(), ReadEnabledRegisterState);
}

bool CpuHasAvx512() {
  return Avx512Usable(ReadCpuidWords(), ReadEnabledRegisterState);
}
