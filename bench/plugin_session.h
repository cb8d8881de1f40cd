// The built plug-in as the host sees it: loaded by path, started with the
// stand-in host's resolver, and its text methods found among the
// registered ones by their declarations.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/host_api.h"

namespace bench {

using CountFieldsFn = int32_t(VOK_CDECL*)(HostString, HostString);
using NthFieldFn = HostString(VOK_CDECL*)(HostString, HostString, int32_t);
using ReplaceFn = HostString(VOK_CDECL*)(HostString, HostString, HostString);
using CheckTypeFn = void(VOK_CDECL*)(int32_t);
using StrErrorFn = int32_t(VOK_CDECL*)();

struct PluginMethods {
  CountFieldsFn countFields = nullptr;
  NthFieldFn nthField = nullptr;
  ReplaceFn replaceAll = nullptr;
  ReplaceFn replace = nullptr;
  CheckTypeFn checkType = nullptr;
  StrErrorFn strError = nullptr;
};

// Loads the plug-in at `path`, calls its REALPluginMain and finds the
// methods, each by name and by the parameter and result types of its
// declaration. False with a message when any step fails. The plug-in stays
// loaded for the rest of the process.
bool StartPlugin(const std::string& path, PluginMethods* methods,
                 std::string* error);

}  // namespace bench
