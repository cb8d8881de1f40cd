// The call state shared by all methods: comparison mode, status code and
// the replace-first flag (the status codes themselves are in ops/status.h).
#pragma once

#include <cstdint>

#include "ops/status.h"
#include "plugin/host_api.h"

struct StrState {
  int16_t checkType;  // comparison mode
  int16_t status;     // status left by the last text operation
  uint8_t firstOnly;  // 1 only while vok_Replace runs
};

extern StrState gStrState;

// First step of every text operation: clear the status.
inline void BeginTextCall() { gStrState.status = StrNoError; }

// Last step of every text operation, on every path: a one-shot mode 1 is
// used up; every other mode stays.
inline void EndTextCall() {
  if (gStrState.checkType == 1) gStrState.checkType = 0;
}

extern "C" {
VOK_CDECL void vok_StrCheckType(int32_t type);
VOK_CDECL int32_t vok_StrError();
}
