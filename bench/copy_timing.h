// The copy limit timed in the same loop as each job: every iteration
// copies the job's source into a warm buffer, then runs the job, each
// timed on its own, so that both see the same machine at the same moment
// and their ratio holds on a shared one. The job's time is the
// benchmark's; the copy's rate is its counter "memcpy_mb_per_s".
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

template <typename Job>
void TimeWithCopy(benchmark::State& state, const std::string& text, Job job) {
  using Clock = std::chrono::steady_clock;
  std::vector<char> into(text.size(), 1);
  double copySeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::memcpy(into.data(), text.data(), text.size());
    benchmark::ClobberMemory();
    const auto copied = Clock::now();
    job();
    const auto done = Clock::now();
    copySeconds += std::chrono::duration<double>(copied - start).count();
    state.SetIterationTime(
        std::chrono::duration<double>(done - copied).count());
  }
  const auto bytes = static_cast<double>(state.iterations()) *
                     static_cast<double>(text.size());
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(text.size()));
  if (copySeconds > 0)
    state.counters["memcpy_mb_per_s"] = bytes / copySeconds / 1e6;
}

}  // namespace bench
