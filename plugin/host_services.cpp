/*
 * Finds host entries by name through one stored resolver and caches them in gHostEntries, so
 * lookups fail until SetEntryResolver has run.
 */
#include "plugin/host_services.h"

#include "sjis/debug_check.h"

namespace {

EntryResolver gResolver = nullptr;

}  // namespace

HostEntries gHostEntries = {nullptr, nullptr, nullptr, nullptr};

// Entries already cached stay in use when the resolver changes.
void SetEntryResolver(EntryResolver resolver) { gResolver = resolver; }

void* ResolveHostEntry(void** slot, const char* name) {
  VOK_DCHECK(*slot == nullptr);  // HostEntry asks only for a missing one
  if (gResolver != nullptr) *slot = gResolver(name);
  return *slot;
}

void RegisterMethod(MethodDefinition* definition) {
  auto entry = reinterpret_cast<PluginRegisterMethodFn>(
      HostEntry(&gHostEntries.registerMethod, "PluginRegisterMethod"));
  if (entry != nullptr) entry(definition);
}
