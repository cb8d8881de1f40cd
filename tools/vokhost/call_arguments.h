// vokhost's call arguments, read by each declared parameter's type.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/registered_method.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

struct CallArguments {
  std::vector<host::Value> values;  // one per parameter
  // With --lines, the String argument read line by line: its value stays
  // empty, and linesFd is open on it.
  std::optional<size_t> linesIndex;
  int linesFd = -1;
  std::string linesName;  // "file 'a.csv'" or "standard input"

  CallArguments() = default;
  CallArguments(const CallArguments&) = delete;
  CallArguments& operator=(const CallArguments&) = delete;
  ~CallArguments();
};

// False with a usage message for an argument that cannot be used.
bool ReadCallArguments(const host::RegisteredMethod& method,
                       const VokhostOptions& options, CallArguments* call,
                       std::string* error);

}  // namespace vokhost
