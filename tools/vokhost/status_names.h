// Names of the status codes that vok_StrError reports.
#pragma once

#include <cstdint>
#include <string>

namespace vokhost {

// "StrNoError", "StrErrNoSource", ...; "unknown status" for any other code.
std::string StatusName(int32_t status);

// "status 0 StrNoError".
std::string StatusText(int32_t status);

}  // namespace vokhost
