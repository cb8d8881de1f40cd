// The host services as the library uses them: reading a string record, and
// the host entries, each found lazily through the stored resolver. What a
// call does on every string is inline, so that a short call pays for no
// more than the host's own entries.
#pragma once

#include <cstdint>

#include "plugin/host_api.h"

// Stores the resolver handed to REALPluginMain.
void SetEntryResolver(EntryResolver resolver);

// The text of a string without one.
inline constexpr unsigned char kEmptyText[1] = {0};

// Text and byte length of a host string; null reads as the empty text.
inline const unsigned char* HostStringBytes(HostString string) {
  if (string == nullptr || string->buffer == nullptr) return kEmptyText;
  return string->buffer + 1;
}

inline uint32_t HostStringLength(HostString string) {
  // A record without a buffer, or with a negative length, holds no text.
  if (string == nullptr || string->buffer == nullptr || string->length < 0)
    return 0;
  return static_cast<uint32_t>(string->length);
}

// One cache slot per host entry. A found entry is kept for good; a null
// answer is not remembered, so the next use asks again.
struct HostEntries {
  void* registerMethod;
  void* lockString;
  void* unlockString;
  void* buildString;
};
extern HostEntries gHostEntries;

// Asks the resolver for `name` into *slot, which is null; the entry, or
// null.
void* ResolveHostEntry(void** slot, const char* name);

inline void* HostEntry(void** slot, const char* name) {
  return *slot != nullptr ? *slot : ResolveHostEntry(slot, name);
}

// Calls through the lazily resolved entries. An entry the host does not
// have is skipped: BuildString then yields null.
void RegisterMethod(MethodDefinition* definition);

inline void LockString(HostString string) {
  auto entry = reinterpret_cast<REALLockStringFn>(
      HostEntry(&gHostEntries.lockString, "REALLockString"));
  if (entry != nullptr) entry(string);
}

inline void UnlockString(HostString string) {
  auto entry = reinterpret_cast<REALUnlockStringFn>(
      HostEntry(&gHostEntries.unlockString, "REALUnlockString"));
  if (entry != nullptr) entry(string);
}

inline HostString BuildString(const unsigned char* bytes, uint32_t count) {
  auto entry = reinterpret_cast<REALBuildStringFn>(
      HostEntry(&gHostEntries.buildString, "REALBuildString"));
  if (entry == nullptr) return nullptr;
  return entry(bytes, static_cast<int32_t>(count));
}
