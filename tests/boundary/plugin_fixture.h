// A fixture that gives each test its own, freshly loaded instance of the
// built plug-in and a freshly reset stand-in host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/call_method.h"
#include "host/declaration.h"
#include "host/plugin_loader.h"
#include "host/stand_in_host.h"

namespace boundary {

// Each test loads a private copy of the plug-in file: a new copy is a new
// module with all its static state zeroed, as when the host first loads
// it, so no entry cache, mode or status carries over between tests.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // REALPluginMain with the stand-in host's resolver.
  void StartPlugin();

  // The function registered under `name`, found through its declaration.
  void* Method(std::string_view name);

  int32_t CallInteger(std::string_view name,
                      const std::vector<uintptr_t>& arguments = {});
  HostString CallString(std::string_view name,
                        const std::vector<uintptr_t>& arguments);
  void CallVoid(std::string_view name, const std::vector<uintptr_t>& arguments);

  // Method arguments: a new host string, or an Integer word.
  static uintptr_t Str(std::string_view bytes);
  static uintptr_t Int(int32_t value);
  static constexpr uintptr_t kNullString = 0;

  host::LoadedPlugin plugin_;
  std::string copyPath_;
};

}  // namespace boundary
