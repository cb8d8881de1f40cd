// The registered method functions and the table that registers them.
#pragma once

#include <cstdint>

#include "plugin/host_api.h"
#include "plugin/str_state.h"

extern "C" {
VOK_CDECL int32_t vok_CountFields(HostString source, HostString separator);
VOK_CDECL HostString vok_NthField(HostString source, HostString separator,
                                  int32_t fieldNumber);
VOK_CDECL HostString vok_ReplaceAll(HostString sourceString,
                                    HostString oldString, HostString newString);
// Runs vok_ReplaceAll with gStrState.firstOnly set to 1, then clears it.
VOK_CDECL HostString vok_Replace(HostString sourceString, HostString oldString,
                                 HostString newString);

VOK_EXPORT VOK_CDECL void REALPluginMain(EntryResolver resolver);
}

// Must equal the number of rows in gMethodTable: a larger value would add zeroed rows that
// REALPluginMain still hands to the host.
constexpr int kMethodCount = 6;
extern MethodDefinition gMethodTable[kMethodCount];
