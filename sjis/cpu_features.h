// What the processor and its operating system offer the search kernels:
// the cpuid words and the register state that tell, asked of the processor
// itself (cpuid, xgetbv) on each call, and what they allow, decided from
// those words alone so that any processor can be described to the choice.
#pragma once

#include <cstdint>

// cpuid leaf 1 ecx and edx, and leaf 7 (subleaf 0) ebx and ecx; zero where
// the processor lacks the leaf, or cpuid itself.
struct CpuidWords {
  uint32_t leaf1Ecx;
  uint32_t leaf1Edx;
  uint32_t leaf7Ebx;
  uint32_t leaf7Ecx;
};

// The bits the kernels need.
constexpr uint32_t kCpuidSse2 = 1u << 26;        // leaf 1 edx
constexpr uint32_t kCpuidPopcnt = 1u << 23;      // leaf 1 ecx
constexpr uint32_t kCpuidOsxsave = 1u << 27;     // leaf 1 ecx: xgetbv exists
constexpr uint32_t kCpuidAvx = 1u << 28;         // leaf 1 ecx
constexpr uint32_t kCpuidAvx2 = 1u << 5;         // leaf 7 ebx
constexpr uint32_t kCpuidBmi1 = 1u << 3;         // leaf 7 ebx
constexpr uint32_t kCpuidBmi2 = 1u << 8;         // leaf 7 ebx
constexpr uint32_t kCpuidAvx512F = 1u << 16;     // leaf 7 ebx
constexpr uint32_t kCpuidAvx512Bw = 1u << 30;    // leaf 7 ebx
constexpr uint32_t kCpuidAvx512Vl = 1u << 31;    // leaf 7 ebx
constexpr uint32_t kCpuidAvx512Vbmi = 1u << 1;   // leaf 7 ecx
constexpr uint32_t kCpuidAvx512Vbmi2 = 1u << 6;  // leaf 7 ecx
// XCR0 bits of the register state the operating system saves.
constexpr uint32_t kStateXmm = 1u << 1;
constexpr uint32_t kStateYmm = 1u << 2;
constexpr uint32_t kStateOpmask = 1u << 5;    // k0-k7
constexpr uint32_t kStateZmmHi256 = 1u << 6;  // the upper halves of zmm0-15
constexpr uint32_t kStateHi16Zmm = 1u << 7;   // zmm16-31

// Reads XCR0. Valid only where leaf 1 reports OSXSAVE: elsewhere xgetbv
// is an invalid instruction.
typedef uint32_t (*RegisterStateReader)();

CpuidWords ReadCpuidWords();
uint32_t ReadEnabledRegisterState();

bool Sse2Usable(const CpuidWords& words);
// AVX2, POPCNT and BMI1 instructions, and an operating system that saves
// the 256-bit registers; `enabledState` is called only when OSXSAVE is set.
bool Avx2Usable(const CpuidWords& words, RegisterStateReader enabledState);
// All that, AVX-512 F, BW, VL, VBMI and VBMI2, and BMI2 (without
// which the compiler does scalar bit work in mask registers), with an
// operating system that also saves the mask registers and the 512-bit
// state.
bool Avx512Usable(const CpuidWords& words, RegisterStateReader enabledState);

// The same, as this processor answers.
bool CpuHasSse2();
bool CpuHasAvx2();
bool CpuHasAvx512();
