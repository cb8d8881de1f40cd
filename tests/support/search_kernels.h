// The search kernels that the kernel tests run, the reason a kernel is
// skipped on this processor, and one line in every run of the test
// program saying which kernels it exercised.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sjis/find_candidate.h"

struct TestKernel {
  int id;
  const char* name;
  FindCandidateFn find;
};

inline constexpr TestKernel kScalarKernel = {SearchKernelScalar, "Scalar",
                                             FindCandidateScalar};
inline constexpr TestKernel kVectorKernels[] = {
    {SearchKernelSse2, "Sse2", FindCandidateSse2},
    {SearchKernelAvx2, "Avx2", FindCandidateAvx2},
};

// Empty when this processor and its operating system run the kernel;
// otherwise why not.
std::string KernelSkipReason(int kernel);

inline void PrintTo(const TestKernel& kernel, std::ostream* out) {
  *out << kernel.name;
}

inline std::string KernelName(
    const ::testing::TestParamInfo<TestKernel>& kernel) {
  return kernel.param.name;
}

// For a test parameterised by kernel: skips, with the reason, a kernel
// that cannot run here.
#define VOK_SKIP_UNLESS_KERNEL_RUNS(kernel)                 \
  do {                                                      \
    const std::string vokReason = KernelSkipReason(kernel); \
    if (!vokReason.empty()) GTEST_SKIP() << vokReason;      \
  } while (0)
