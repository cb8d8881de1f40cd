// The statuses a text operation ends with, as vok_StrError reports them.
#pragma once

#include <cstdint>

enum : int16_t {
  StrNoError = 0,
  StrErrNoSource = 1,
  StrErrNoSeparator = 2,
  StrErrBadFieldNumber = 4,
  StrErrNoOldString = 8,
  StrErrNoMemory = -108,
};
