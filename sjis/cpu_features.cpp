#include "sjis/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

static_assert(kCpuidSse2 == bit_SSE2 && kCpuidPopcnt == bit_POPCNT &&
              kCpuidOsxsave == bit_OSXSAVE && kCpuidAvx == bit_AVX &&
              kCpuidAvx2 == bit_AVX2);

CpuidWords ReadCpuidWords() {
  // Each query leaves the zeros where the processor lacks the leaf; the
  // first also checks that cpuid exists at all.
  unsigned a = 0, b = 0, c = 0, d = 0;
  __get_cpuid(1, &a, &b, &c, &d);
  CpuidWords words{c, d, 0};
  a = b = c = d = 0;
  __get_cpuid_count(7, 0, &a, &b, &c, &d);
  words.leaf7Ebx = b;
  return words;
}

uint32_t ReadEnabledRegisterState() {
  uint32_t low;
  uint32_t high;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  (void)high;
  return low;
}

#else

CpuidWords ReadCpuidWords() { return CpuidWords{0, 0, 0}; }
uint32_t ReadEnabledRegisterState() { return 0; }

#endif

bool Sse2Usable(const CpuidWords& words) {
  return (words.leaf1Edx & kCpuidSse2) != 0;
}

bool Avx2Usable(const CpuidWords& words, RegisterStateReader enabledState) {
  // The AVX2 kernel counts with POPCNT.
  constexpr uint32_t kLeaf1 = kCpuidOsxsave | kCpuidAvx | kCpuidPopcnt;
  constexpr uint32_t kState = kStateXmm | kStateYmm;
  if ((words.leaf1Ecx & kLeaf1) != kLeaf1) return false;
  if ((enabledState() & kState) != kState) return false;
  return (words.leaf7Ebx & kCpuidAvx2) != 0;
}

bool CpuHasSse2() { return Sse2Usable(ReadCpuidWords()); }

bool CpuHasAvx2() {
  return Avx2Usable(ReadCpuidWords(), ReadEnabledRegisterState);
}
