// Loading plug-in binaries: the built plug-in, and the two ways a file
// can fail to be one.
#include "host/plugin_loader.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>

#include <cstdio>
#endif

namespace boundary {
namespace {

// A shared library of the system that surely has no REALPluginMain.
std::string SystemLibraryPath() {
#if defined(_WIN32)
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(GetModuleHandleA("kernel32.dll"), path, MAX_PATH);
  return path;
#else
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&std::fopen), &info);
  return info.dli_fname != nullptr ? info.dli_fname : "";
#endif
}

TEST(PluginLoader, FindsTheEntryOfTheBuiltPlugin) {
  host::LoadedPlugin plugin;
  std::string error;
  ASSERT_TRUE(host::LoadPlugin(host::DefaultPluginPath(), &plugin, &error))
      << error;
  EXPECT_NE(plugin.main, nullptr);
  host::UnloadPlugin(&plugin);
  EXPECT_EQ(plugin.handle, nullptr);
}

TEST(PluginLoader, NamesTheMissingFileOrExport) {
  host::LoadedPlugin plugin;
  std::string error;
  EXPECT_FALSE(host::LoadPlugin("no-such-plugin.bin", &plugin, &error));
  EXPECT_NE(error.find("cannot load plug-in 'no-such-plugin.bin'"),
            std::string::npos)
      << error;

  const std::string library = SystemLibraryPath();
  ASSERT_FALSE(library.empty());
  EXPECT_FALSE(host::LoadPlugin(library, &plugin, &error));
  EXPECT_NE(error.find("has no REALPluginMain export"), std::string::npos)
      << error;
  EXPECT_EQ(plugin.main, nullptr);
}

}  // namespace
}  // namespace boundary
