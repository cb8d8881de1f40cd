#include "sjis/scan_kernels.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "sjis/cpu_features.h"

// The tables of the kernels this build carries. The scalar table stands in
// for the others, which are never selected (their tests say no): a kernel's
// file defines nothing where it is not carried, as a stand-in copied there
// would run at load, built for the kernel's instruction set.
extern const ScanFunctions kScalarScan;
#if VOK_CARRIES_X86_VECTORS
extern const ScanFunctions kSse2Scan;
extern const ScanFunctions kAvx2Scan;
#else
namespace {
constexpr const ScanFunctions& kSse2Scan = kScalarScan;
constexpr const ScanFunctions& kAvx2Scan = kScalarScan;
}  // namespace
#endif
#if VOK_CARRIES_NEON
extern const ScanFunctions kNeonScan;
#else
namespace {
constexpr const ScanFunctions& kNeonScan = kScalarScan;
}  // namespace
#endif
#if VOK_CARRIES_AVX512
extern const ScanFunctions kAvx512Scan;
#else
namespace {
constexpr const ScanFunctions& kAvx512Scan = kScalarScan;
}  // namespace
#endif

namespace {

bool Always() { return true; }

// Every 64-bit ARM processor has NEON.
bool CpuHasNeon() { return VOK_CARRIES_NEON != 0; }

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
    if (std::strcmp(name, kernel.name) == 0)
      return kernel.supported() ? kernel.id : -1;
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

constexpr ScanKernel kScanKernels[SearchKernelCount] = {
    {SearchKernelScalar, "scalar", Always, &kScalarScan},
    {SearchKernelSse2, "sse2", CpuHasSse2, &kSse2Scan},
    {SearchKernelAvx2, "avx2", CpuHasAvx2, &kAvx2Scan},
    {SearchKernelNeon, "neon", CpuHasNeon, &kNeonScan},
    {SearchKernelAvx512, "avx512", CpuRunsAvx512, &kAvx512Scan},
};

namespace {

// Every entry present, at the index of its id: a kernel added to the enum
// without its entry (zeroed, so without a name) fails here. The functions
// are not compared with null: under the sanitizers the address of a table
// is no constant expression.
constexpr bool EveryKernelAtItsId() {
  for (int i = 0; i < SearchKernelCount; ++i)
    if (kScanKernels[i].id != i || kScanKernels[i].name == nullptr)
      return false;
  return true;
}
static_assert(EveryKernelAtItsId());

}  // namespace

bool SearchKernelSupported(int kernel) {
  if (kernel == SearchKernelAuto) return true;
  if (kernel < 0 || kernel >= SearchKernelCount) return false;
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
