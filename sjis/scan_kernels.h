// The block-scan kernels: one table serves dispatch, the tests and the
// fuzz targets.
#pragma once

#include "sjis/cpu_features.h"
#include "sjis/scan_state.h"

enum SearchKernel : int {
  SearchKernelAuto = -1,  // the fastest the processor runs
  SearchKernelScalar = 0,
  SearchKernelSse2 = 1,
  SearchKernelAvx2 = 2,
  SearchKernelNeon = 3,
  SearchKernelAvx512 = 4,
};

struct ScanKernel {
  int id;
  const char* name;
  bool (*supported)();  // this processor and its operating system run it
  const ScanFunctions* functions;
};

// Every kernel, indexed by id, the scalar reference first.
extern const ScanKernel kScanKernels[5];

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
