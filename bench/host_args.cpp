#include "bench/host_args.h"

#include "host/stand_in_host.h"

namespace bench {
namespace {

// What the host may hold before a reset: result strings (each kept twice,
// as a string and in the call record) and call records. Kept small, so
// that results are freed and their memory reused, as a real host frees
// them; a large result is freed after every call.
constexpr int64_t kHeldLimit = int64_t{16} << 20;
constexpr int64_t kCallLimit = 4096;

}  // namespace

HostArgs::HostArgs(std::vector<std::string_view> bytes)
    : bytes_(std::move(bytes)) {
  Renew();
}

bool HostArgs::Note(int64_t resultLength) {
  held_ += 2 * resultLength;
  ++calls_;
  return held_ > kHeldLimit || calls_ >= kCallLimit;
}

void HostArgs::Relieve() {
  if (held_ > kHeldLimit) {
    Renew();
    return;
  }
  host::ClearHostCalls();
  calls_ = 0;
}

void HostArgs::Renew() {
  host::ResetHost();
  handles_.clear();
  for (std::string_view b : bytes_) handles_.push_back(host::MakeString(b));
  held_ = 0;
  calls_ = 0;
}

}  // namespace bench
