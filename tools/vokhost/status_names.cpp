/*
 * Turns status codes into names by searching a small table built at compile time.
 */
#include "tools/vokhost/status_names.h"

#include "ops/status.h"

namespace vokhost {
namespace {

struct StatusRow {
  int16_t code;
  const char* name;
};

// Number and text come from one token, so they cannot disagree. A code too large for int16_t would
// not compile.
#define VOK_STATUS(code) \
  { code, #code }
constexpr StatusRow kStatusNames[] = {
    VOK_STATUS(StrNoError),        VOK_STATUS(StrErrNoSource),
    VOK_STATUS(StrErrNoSeparator), VOK_STATUS(StrErrBadFieldNumber),
    VOK_STATUS(StrErrNoOldString), VOK_STATUS(StrErrNoMemory),
};
#undef VOK_STATUS

}  // namespace

std::string StatusName(int32_t status) {
  // Compared as int, so 65536 does not match 0.
  for (const StatusRow& row : kStatusNames)
    if (row.code == status) return row.name;
  return "unknown status";
}

std::string StatusText(int32_t status) {
  return "status " + std::to_string(status) + " " + StatusName(status);
}

}  // namespace vokhost
