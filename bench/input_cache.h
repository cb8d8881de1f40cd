// Input files read once and kept for the whole run.
#pragma once

#include <string>

namespace bench {

// The bytes of the file at `path`; throws std::runtime_error when it
// cannot be read.
const std::string& InputBytes(const std::string& path);

}  // namespace bench
