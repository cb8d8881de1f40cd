#include "sjis/scan_kernels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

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
// Threads that race to the first choice each work out the same value, so
// relaxed loads and stores suffice.
std::atomic<int> gBest{-1};
std::atomic<int> gActive{-1};

// The kernel that VOKSTR_FORCE_KERNEL names, when this processor runs it;
// -1 otherwise.
int ForcedKernel() {
  const char* name = std::getenv("VOKSTR_FORCE_KERNEL");
  if (name == nullptr) return -1;
  for (const ScanKernel& kernel : kScanKernels)
    if (std::strcmp(name, kernel.name) == 0 && kernel.supported())
      return kernel.id;
  return -1;
}

int BestKernel() {
  int best = gBest.load(std::memory_order_relaxed);
  if (best < 0) {
    const int forced = ForcedKernel();
    best = forced >= 0 ? forced
           : CpuHasNeon()
               ? SearchKernelNeon
               : FastestKernelFor(ReadCpuidWords(), ReadEnabledRegisterState);
    gBest.store(best, std::memory_order_relaxed);
  }
  return best;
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
  gActive.store(kernel == SearchKernelAuto ? -1 : kernel,
                std::memory_order_relaxed);
  return true;
}

int ActiveSearchKernel() {
  int active = gActive.load(std::memory_order_relaxed);
  if (active < 0) {
    active = BestKernel();
    gActive.store(active, std::memory_order_relaxed);
  }
  return active;
}

const ScanFunctions* ActiveScanFunctions() {
  return kScanKernels[ActiveSearchKernel()].functions;
}
