// Runs every scan kernel the processor offers on one case and holds each
// against the naive model: the count, the k-th occurrence for a spread of
// k, the occurrences taken in batches of several sizes (so that the scan
// resumes after every hit and inside every block), and copies with the
// occurrences replaced. The text lies at a chosen offset inside a heap
// block that ends where the text ends, or every string (text, separator,
// new strings) against an inaccessible page. Shared by the kernel tests and
// the differential fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kernel_runner {

// Empty when every kernel the processor runs (or only `kernel`, when it
// is not SearchKernelAuto) agrees with the model; else what differed.
std::string Check(const std::string& source, const std::string& separator,
                  int16_t mode, size_t offset, int kernel = -1);

// The same with the text, the separator and every new string placed
// twice: ending right before an inaccessible page, and starting right after
// one, so that a read a byte past either end faults. `extraWith`, unless
// empty, is one more new string.
std::string CheckAtGuards(const std::string& source,
                          const std::string& separator, int16_t mode,
                          int kernel = -1, const std::string& extraWith = {});

// Empty when this processor and its operating system run the kernel;
// otherwise why not.
std::string KernelSkipReason(int kernel);

// The names of the kernels that Check runs here, for messages.
std::string KernelsRun();

}  // namespace kernel_runner
