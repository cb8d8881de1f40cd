// REALPluginMain: the one export, which hands the host the method table.
#include "plugin/host_services.h"
#include "plugin/methods.h"

namespace {
constexpr int32_t kPluginInterfaceVersion = 5;
}

extern "C" VOK_EXPORT VOK_CDECL void REALPluginMain(EntryResolver resolver) {
  SetEntryResolver(resolver);
  // The version entry is asked for directly on every start-up, not cached.
  if (resolver != nullptr) {
    auto announce = reinterpret_cast<RegisterPluginVersionFn>(
        resolver("RegisterPluginVersion"));
    if (announce != nullptr) announce(kPluginInterfaceVersion);
  }
  for (MethodDefinition& row : gMethodTable) RegisterMethod(&row);
}
