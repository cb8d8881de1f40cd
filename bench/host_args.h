// The host strings a benchmark passes to the plug-in. The stand-in host
// keeps every string it builds, and a record of every call, until
// ResetHost; a benchmark therefore reports what its calls left behind and
// lets the arguments be made anew after a reset, outside the timed part.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "plugin/host_api.h"

namespace bench {

class HostArgs {
 public:
  // Resets the host and makes one host string for each of `bytes`, which
  // must outlive this object.
  explicit HostArgs(std::vector<std::string_view> bytes);

  HostString operator[](size_t i) const { return handles_[i]; }

  // Accounts for one call whose result string has `resultLength` bytes.
  // True when the host holds so much that it should be reset now.
  bool Note(int64_t resultLength);

  // Frees what the host holds: the call records, and when results have
  // piled up, every string (the arguments are then made again).
  void Relieve();

  // Frees everything the host holds and makes the arguments again.
  void Renew();

 private:
  std::vector<std::string_view> bytes_;
  std::vector<HostString> handles_;
  int64_t held_ = 0;
  int64_t calls_ = 0;
};

}  // namespace bench
