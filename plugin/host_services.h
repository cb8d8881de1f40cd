// The host services as the library uses them: reading a string record, and
// the host entries, each found lazily through the stored resolver.
#pragma once

#include <cstdint>

#include "plugin/host_api.h"

// Stores the resolver handed to REALPluginMain.
void SetEntryResolver(EntryResolver resolver);

// Text and byte length of a host string; null reads as the empty text.
const unsigned char* HostStringBytes(HostString string);
uint32_t HostStringLength(HostString string);

// Calls through the lazily resolved entries. An entry the host does not
// have is skipped: BuildString then yields null.
void RegisterMethod(MethodDefinition* definition);
void LockString(HostString string);
void UnlockString(HostString string);
HostString BuildString(const unsigned char* bytes, uint32_t count);
