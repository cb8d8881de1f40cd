// The block-scan kernels: one table serves dispatch, the tests and the
// fuzz targets.
#pragma once

#include "sjis/cpu_features.h"
#include "sjis/scan_state.h"

// Which builds carry the AVX-512 kernel: 64-bit x86 outside Windows. In
// 32-bit builds, with blocks of 32 starts, it ran no faster than AVX2; in
// the 64-bit DLL, under wine, it won on the median case but lost 5 to 20%
// on one case in seven, and made the DLL a quarter larger.
#if defined(__x86_64__) && !defined(_WIN32)
#define VOK_CARRIES_AVX512 1
#else
#define VOK_CARRIES_AVX512 0
#endif

// Which builds carry the SSE2 and AVX2 kernels: x86, whose kernel files are
// built for those instruction sets.
#if defined(__x86_64__) || defined(__i386__)
#define VOK_CARRIES_X86_VECTORS 1
#else
#define VOK_CARRIES_X86_VECTORS 0
#endif

// Which builds carry the NEON kernel: 64-bit ARM.
#if defined(__aarch64__) && defined(__ARM_NEON)
#define VOK_CARRIES_NEON 1
#else
#define VOK_CARRIES_NEON 0
#endif

enum SearchKernel : int {
  SearchKernelAuto = -1,  // the fastest the processor runs
  SearchKernelScalar = 0,
  SearchKernelSse2 = 1,
  SearchKernelAvx2 = 2,
  SearchKernelNeon = 3,
  SearchKernelAvx512 = 4,
  SearchKernelCount,  // how many there are: the table's size
};

struct ScanKernel {
  int id;
  const char* name;
  bool (*supported)();  // this processor and its operating system run it
  const ScanFunctions* functions;
};

// Every kernel, indexed by id, the scalar reference first.
extern const ScanKernel kScanKernels[SearchKernelCount];

// The widest kernel a processor with these cpuid words and register state
// runs: what SearchKernelAuto chooses, from this processor's own.
int FastestKernelFor(const CpuidWords& words, RegisterStateReader enabledState);

// Whether this processor runs the kernel (SearchKernelAuto always).
bool SearchKernelSupported(int kernel);

// Makes scans started from now on use `kernel`, or the fastest one again
// for SearchKernelAuto. False, with the choice unchanged, for a kernel the
// processor does not run. For tests, benchmarks and fuzzing; the choice is
// otherwise made once, on the first scan.
bool SelectSearchKernel(int kernel);

// The kernel that scans started now use (chosen on first call).
int ActiveSearchKernel();
const ScanFunctions* ActiveScanFunctions();
