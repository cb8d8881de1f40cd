// Runs every scan kernel the processor offers on one case and holds each
// against the naive model: the count, the k-th occurrence for a spread of
// k, and the occurrences taken in batches of several sizes (so that the
// scan resumes after every hit and inside every block). The text lies at a
// chosen offset inside a heap block that ends where the text ends. Shared
// by the kernel tests and the differential fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kernel_runner {

// Empty when every kernel the processor runs (or only `kernel`, when it
// is not SearchKernelAuto) agrees with the model; else what differed.
std::string Check(const std::string& source, const std::string& separator,
                  int16_t mode, size_t offset, int kernel = -1);

// Empty when this processor and its operating system run the kernel;
// otherwise why not.
std::string KernelSkipReason(int kernel);

// The names of the kernels that Check runs here, for messages.
std::string KernelsRun();

}  // namespace kernel_runner
