#include "plugin/host_services.h"

namespace {

EntryResolver gResolver = nullptr;

const unsigned char kEmptyText[1] = {0};

// One cache slot per host entry. A found entry is kept for good; a null
// answer is not remembered, so the next call asks again.
void* gRegisterMethodEntry = nullptr;
void* gLockStringEntry = nullptr;
void* gUnlockStringEntry = nullptr;
void* gBuildStringEntry = nullptr;

void* Resolve(void** slot, const char* name) {
  if (*slot == nullptr && gResolver != nullptr) *slot = gResolver(name);
  return *slot;
}

}  // namespace

void SetEntryResolver(EntryResolver resolver) { gResolver = resolver; }

const unsigned char* HostStringBytes(HostString string) {
  if (string == nullptr || string->buffer == nullptr) return kEmptyText;
  return string->buffer + 1;
}

uint32_t HostStringLength(HostString string) {
  // A record without a buffer, or with a negative length, holds no text.
  if (string == nullptr || string->buffer == nullptr || string->length < 0)
    return 0;
  return static_cast<uint32_t>(string->length);
}

void RegisterMethod(MethodDefinition* definition) {
  auto entry = reinterpret_cast<PluginRegisterMethodFn>(
      Resolve(&gRegisterMethodEntry, "PluginRegisterMethod"));
  if (entry != nullptr) entry(definition);
}

void LockString(HostString string) {
  auto entry = reinterpret_cast<REALLockStringFn>(
      Resolve(&gLockStringEntry, "REALLockString"));
  if (entry != nullptr) entry(string);
}

void UnlockString(HostString string) {
  auto entry = reinterpret_cast<REALUnlockStringFn>(
      Resolve(&gUnlockStringEntry, "REALUnlockString"));
  if (entry != nullptr) entry(string);
}

HostString BuildString(const unsigned char* bytes, uint32_t count) {
  auto entry = reinterpret_cast<REALBuildStringFn>(
      Resolve(&gBuildStringEntry, "REALBuildString"));
  if (entry == nullptr) return nullptr;
  return entry(bytes, static_cast<int32_t>(count));
}
