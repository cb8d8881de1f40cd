#include "sjis/cpu_features.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>

#include <cstdint>

namespace {

// The register state the operating system saves: bit 1 XMM, bit 2 YMM.
uint32_t EnabledRegisterState() {
  uint32_t low;
  uint32_t high;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  (void)high;
  return low;
}

}  // namespace

bool CpuHasSse2() {
#if defined(__x86_64__)
  return true;
#else
  unsigned a, b, c, d;
  // __get_cpuid also checks that cpuid exists at all.
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  return (d & bit_SSE2) != 0;
#endif
}

bool CpuHasAvx2() {
  unsigned a, b, c, d;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  if ((c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  if ((c & bit_POPCNT) == 0) return false;  // the AVX2 kernel counts with it
  if ((EnabledRegisterState() & 0x6) != 0x6) return false;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, a, b, c, d);
  return (b & bit_AVX2) != 0;
}

#else

bool CpuHasSse2() { return false; }
bool CpuHasAvx2() { return false; }

#endif
