#include "plugin/host_services.h"

namespace {

EntryResolver gResolver = nullptr;

}  // namespace

HostEntries gHostEntries = {nullptr, nullptr, nullptr, nullptr};

void SetEntryResolver(EntryResolver resolver) { gResolver = resolver; }

void* ResolveHostEntry(void** slot, const char* name) {
  if (*slot == nullptr && gResolver != nullptr) *slot = gResolver(name);
  return *slot;
}

void RegisterMethod(MethodDefinition* definition) {
  auto entry = reinterpret_cast<PluginRegisterMethodFn>(
      HostEntry(&gHostEntries.registerMethod, "PluginRegisterMethod"));
  if (entry != nullptr) entry(definition);
}
