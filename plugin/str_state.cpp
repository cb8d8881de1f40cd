/*
 * Keeps the comparison mode for later text calls and reports their last status.
 */
#include "plugin/str_state.h"

#include "plugin/mode_rule.h"

StrState gStrState = {0, 0, 0};

extern "C" VOK_CDECL void vok_StrCheckType(int32_t type) {
  gStrState.checkType = StoredMode(type);
}

extern "C" VOK_CDECL int32_t vok_StrError() { return gStrState.status; }
