#include "plugin/str_state.h"

StrState gStrState = {0, 0, 0};

extern "C" VOK_CDECL void vok_StrCheckType(int32_t type) {
  // The low 16 bits, read as a signed value: 65536 selects mode 0.
  gStrState.checkType =
      static_cast<int16_t>(static_cast<uint16_t>(type & 0xFFFF));
}

extern "C" VOK_CDECL int32_t vok_StrError() { return gStrState.status; }
