#include "bench/plugin_session.h"

#include <vector>

#include "host/plugin_loader.h"
#include "host/registered_method.h"
#include "host/stand_in_host.h"

namespace bench {
namespace {

using host::ValueType;

bool Find(const char* name, const std::vector<ValueType>& parameters,
          std::optional<ValueType> result, void** function,
          std::string* error) {
  host::RegisteredMethod method;
  if (!host::FindRegisteredMethod(name, &method, error)) return false;
  if (method.parameters != parameters || method.result != result) {
    *error = std::string("unexpected declaration: ") + method.text;
    return false;
  }
  *function = method.function;
  return true;
}

template <typename Fn>
bool FindTyped(const char* name, const std::vector<ValueType>& parameters,
               std::optional<ValueType> result, Fn* out, std::string* error) {
  void* function = nullptr;
  if (!Find(name, parameters, result, &function, error)) return false;
  *out = reinterpret_cast<Fn>(function);
  return true;
}

}  // namespace

bool StartPlugin(const std::string& path, PluginMethods* methods,
                 std::string* error) {
  static host::LoadedPlugin plugin;
  host::ResetHost();
  host::KeepBuildBytes(false);
  if (!host::LoadPlugin(path, &plugin, error)) return false;
  plugin.main(host::HostResolver());

  constexpr auto S = ValueType::String;
  constexpr auto I = ValueType::Integer;
  const bool found =
      FindTyped("vok_CountFields", {S, S}, I, &methods->countFields, error) &&
      FindTyped("vok_NthField", {S, S, I}, S, &methods->nthField, error) &&
      FindTyped("vok_ReplaceAll", {S, S, S}, S, &methods->replaceAll, error) &&
      FindTyped("vok_Replace", {S, S, S}, S, &methods->replace, error) &&
      FindTyped("vok_StrCheckType", {I}, std::nullopt, &methods->checkType,
                error) &&
      FindTyped("vok_StrError", {}, I, &methods->strError, error);
  if (!found) return false;
  // Comparison mode 0: letters in a separator match either case.
  methods->checkType(0);
  return true;
}

}  // namespace bench
