/*
 * Has the host build a string and detects failure by comparing lengths.
 */
#include "plugin/result_string.h"

#include "plugin/host_services.h"
#include "plugin/str_state.h"

HostString BuildResultString(const unsigned char* bytes, uint32_t count) {
  HostString result = BuildString(bytes, count);
  // For a count of 0 a null result passes, since its length also reads as 0.
  if (HostStringLength(result) != count) gStrState.status = StrErrNoMemory;
  return result;
}
