// Loads a plug-in binary and finds its REALPluginMain.
#pragma once

#include <string>
#include <vector>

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

// The name the plug-in of the running program's width ships under:
// vokstr-x86.dll or vokstr-x64.dll on Windows, vokstr.so elsewhere.
std::string ShippedPluginName();

// The plug-in files looked for in the running program's folder, in order:
// the shipped name, then the name a build gives it (vokstr.dll) where that
// differs.
std::vector<std::string> PluginCandidates();

// The first of PluginCandidates() that can be read; empty when none can.
std::string PluginBeside();

// PluginBeside(), or the first candidate when none can be read.
std::string DefaultPluginPath();

}  // namespace host
