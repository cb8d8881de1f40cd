// Loads a plug-in binary and finds its REALPluginMain.
#pragma once

#include <string>

#include "plugin/host_api.h"

namespace host {

struct LoadedPlugin {
  void* handle = nullptr;
  REALPluginMainFn main = nullptr;
};

// False with a message in *error when the file cannot be loaded or has no
// REALPluginMain export.
bool LoadPlugin(const std::string& path, LoadedPlugin* plugin,
                std::string* error);
void UnloadPlugin(LoadedPlugin* plugin);

// Folder of the running program, without a trailing separator.
std::string ProgramFolder();

// Path of the plug-in built beside the running program
// (vokstr.so or vokstr.dll in the program's own folder).
std::string DefaultPluginPath();

}  // namespace host
