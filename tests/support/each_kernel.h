// Tests run once for every search kernel, each selected in the process
// for the test and skipped where the processor does not run it:
//   class MyTest : public EachKernelTest {};
//   INSTANTIATE_TEST_SUITE_P(Kernels, MyTest, EveryKernel(), KernelName);
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "sjis/scan_kernels.h"

class EachKernelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!SearchKernelSupported(GetParam()))
      GTEST_SKIP() << kScanKernels[GetParam()].name << " not run here";
    SelectSearchKernel(GetParam());
  }
  void TearDown() override { SelectSearchKernel(SearchKernelAuto); }
};

inline auto EveryKernel() {
  return ::testing::Values(SearchKernelScalar, SearchKernelSse2,
                           SearchKernelAvx2, SearchKernelNeon,
                           SearchKernelAvx512);
}

inline std::string KernelName(const ::testing::TestParamInfo<int>& param) {
  return kScanKernels[param.param].name;
}
