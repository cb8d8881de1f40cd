/*
 * Words the reason a search kernel is skipped and prints, once per run, which kernels are
 * exercised. Both ask SearchKernelSupported, so the report and the skips agree. The report is a
 * GoogleTest environment registered during static initialisation, so its SetUp comes before the
 * first test.
 */
#include "tests/support/search_kernels.h"

#include <cstdio>

std::string KernelSkipReason(int kernel) {
  if (SearchKernelSupported(kernel)) return {};
  switch (kernel) {
    case SearchKernelSse2:
      return "SSE2 kernel skipped: this processor does not offer SSE2";
    case SearchKernelAvx2:
      return "AVX2 kernel skipped: this processor, or its operating system, "
             "does not offer AVX2";
    default:
      return "kernel " + std::to_string(kernel) + " is unknown";
  }
}

namespace {

// Prints, before the first test, the kernels that this run exercises and
// those it skips.
class KernelReport : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string ran = kScalarKernel.name;
    std::string skipped;
    for (const TestKernel& k : kVectorKernels) {
      std::string& list = SearchKernelSupported(k.id) ? ran : skipped;
      list += std::string(list.empty() ? "" : ", ") + k.name;
    }
    std::printf("search kernels exercised: %s; skipped: %s\n", ran.c_str(),
                skipped.empty() ? "none" : skipped.c_str());
    std::fflush(stdout);
  }
};

// GoogleTest takes ownership of the environment and deletes it, so nothing else may.
[[maybe_unused]] ::testing::Environment* const kReport =
    ::testing::AddGlobalTestEnvironment(new KernelReport);

}  // namespace
