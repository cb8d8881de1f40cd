#include "sjis/scan_kernels.h"

#include "sjis/cpu_features.h"

extern const ScanFunctions kScalarScan;
extern const ScanFunctions kSse2Scan;
extern const ScanFunctions kAvx2Scan;
extern const ScanFunctions kNeonScan;
extern const ScanFunctions kAvx512Scan;

namespace {

bool Always() { return true; }

// Every 64-bit ARM processor has NEON.
bool CpuHasNeon() {
#if defined(__aarch64__) && defined(__ARM_NEON)
  return true;
#else
  return false;
#endif
}

constexpr bool kAvx512Built = VOK_CARRIES_AVX512 != 0;

bool CpuRunsAvx512() { return kAvx512Built && CpuHasAvx512(); }

// -1 until the first scan (or SearchKernelAuto) asks; nothing runs at load.
int gBest = -1;
int gActive = -1;

int BestKernel() {
  if (gBest < 0)
    gBest = CpuHasNeon()
                ? SearchKernelNeon
                : FastestKernelFor(ReadCpuidWords(), ReadEnabledRegisterState);
  return gBest;
}

}  // namespace

int FastestKernelFor(const CpuidWords& words,
                     RegisterStateReader enabledState) {
  return kAvx512Built && Avx512Usable(words, enabledState) ? SearchKernelAvx512
         : Avx2Usable(words, enabledState)                 ? SearchKernelAvx2
         : Sse2Usable(words)                               ? SearchKernelSse2
                                                           : SearchKernelScalar;
}

const ScanKernel kScanKernels[5] = {
    {SearchKernelScalar, "scalar", Always, &kScalarScan},
    {SearchKernelSse2, "sse2", CpuHasSse2, &kSse2Scan},
    {SearchKernelAvx2, "avx2", CpuHasAvx2, &kAvx2Scan},
    {SearchKernelNeon, "neon", CpuHasNeon, &kNeonScan},
    {SearchKernelAvx512, "avx512", CpuRunsAvx512, &kAvx512Scan},
};

bool SearchKernelSupported(int kernel) {
  if (kernel == SearchKernelAuto) return true;
  if (kernel < 0 || kernel > SearchKernelAvx512) return false;
  return kScanKernels[kernel].supported();
}

bool SelectSearchKernel(int kernel) {
  if (!SearchKernelSupported(kernel)) return false;
  gActive = kernel == SearchKernelAuto ? -1 : kernel;
  return true;
}

int ActiveSearchKernel() {
  if (gActive < 0) gActive = BestKernel();
  return gActive;
}

const ScanFunctions* ActiveScanFunctions() {
  return kScanKernels[ActiveSearchKernel()].functions;
}
