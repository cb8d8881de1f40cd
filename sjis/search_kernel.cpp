/*
 * Picks the widest kernel the processor supports, unless a caller has selected one, and maps the
 * choice to a candidate function. The processor's answer and the active choice are cached
 * separately, so a return to automatic selection needs no new detection.
 */
#include "sjis/cpu_features.h"
#include "sjis/find_candidate.h"

namespace {

// -1 until the first scan (or SearchKernelAuto) asks; nothing runs at load.
int gBest = -1;
int gActive = -1;

// AVX2 is asked about first, since a processor that has it also has SSE2.
int BestKernel() {
  if (gBest < 0) {
    gBest = CpuHasAvx2()   ? SearchKernelAvx2
            : CpuHasSse2() ? SearchKernelSse2
                           : SearchKernelScalar;
  }
  return gBest;
}

}  // namespace

bool SearchKernelSupported(int kernel) {
  switch (kernel) {
    case SearchKernelAuto:
    case SearchKernelScalar:
      return true;
    case SearchKernelSse2:
      return CpuHasSse2();
    case SearchKernelAvx2:
      return CpuHasAvx2();
    default:
      return false;
  }
}

// An unsupported request leaves the current choice untouched.
bool SelectSearchKernel(int kernel) {
  if (!SearchKernelSupported(kernel)) return false;
  gActive = kernel == SearchKernelAuto ? -1 : kernel;
  return true;
}

int ActiveSearchKernel() {
  if (gActive < 0) gActive = BestKernel();
  return gActive;
}

FindCandidateFn ActiveSearchFunction() {
  switch (ActiveSearchKernel()) {
    case SearchKernelAvx2:
      return FindCandidateAvx2;
    case SearchKernelSse2:
      return FindCandidateSse2;
    default:
      return FindCandidateScalar;
  }
}
