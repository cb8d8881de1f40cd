/*
 * Runs each test against its own copy of the plug-in file, so that static state in the module
 * starts afresh. SetUp resets the host, copies the file and loads it, but does not start it;
 * StartPlugin must run before a method can be looked up. The Call functions find a method by its
 * registered declaration, pass the arguments as machine words and convert the word that comes
 * back.
 */
#include "tests/boundary/plugin_fixture.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <process.h>
#define VOK_GETPID _getpid
#else
#include <unistd.h>
#define VOK_GETPID getpid
#endif

namespace boundary {
namespace {

std::string FreshCopyOfPlugin() {
  namespace fs = std::filesystem;
  // The process id keeps parallel test processes apart, the serial number the tests within one:
  // the second copy made by process 4711 is named "vokstr_boundary_4711_2" plus the extension.
  static int serial = 0;
  const fs::path original = host::DefaultPluginPath();
  const fs::path copy =
      fs::temp_directory_path() /
      ("vokstr_boundary_" + std::to_string(VOK_GETPID()) + "_" +
       std::to_string(++serial) + original.extension().string());
  fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
  return copy.string();
}

}  // namespace

void PluginTest::SetUp() {
  host::ResetHost();
  copyPath_ = FreshCopyOfPlugin();
  std::string error;
  ASSERT_TRUE(host::LoadPlugin(copyPath_, &plugin_, &error)) << error;
}

void PluginTest::TearDown() {
  // Unloading comes before removal because Windows refuses to delete a module that is still
  // loaded. The error_code overload keeps a failed removal from throwing.
  host::UnloadPlugin(&plugin_);
  std::error_code ignored;
  std::filesystem::remove(copyPath_, ignored);
  host::ResetHost();
}

void PluginTest::StartPlugin() {
  ASSERT_NE(plugin_.main, nullptr);
  plugin_.main(host::HostResolver());
}

void* PluginTest::Method(std::string_view name) {
  // The first matching row wins, so after a second start this still returns the function from the
  // first.
  for (const MethodDefinition& row : host::RegisteredMethods()) {
    host::Declaration declaration;
    std::string error;
    if (host::ParseDeclaration(row.declaration, &declaration, &error) &&
        declaration.name == name)
      return row.function;
  }
  ADD_FAILURE() << "no registered method " << name;
  return nullptr;
}

int32_t PluginTest::CallInteger(std::string_view name,
                                const std::vector<uintptr_t>& arguments) {
  void* function = Method(name);
  if (function == nullptr) return INT32_MIN;
  // Only the low 32 bits count: 0xFFFFFF94 becomes -108 whatever the upper half holds.
  return static_cast<int32_t>(
      static_cast<uint32_t>(host::CallMethod(function, arguments)));
}

HostString PluginTest::CallString(std::string_view name,
                                  const std::vector<uintptr_t>& arguments) {
  void* function = Method(name);
  if (function == nullptr) return nullptr;
  return reinterpret_cast<HostString>(host::CallMethod(function, arguments));
}

void PluginTest::CallVoid(std::string_view name,
                          const std::vector<uintptr_t>& arguments) {
  void* function = Method(name);
  if (function != nullptr) host::CallMethod(function, arguments);
}

uintptr_t PluginTest::Str(std::string_view bytes) {
  return reinterpret_cast<uintptr_t>(host::MakeString(bytes));
}

uintptr_t PluginTest::Int(int32_t value) {
  // An Integer travels as a 32-bit word; on a 64-bit build the callee
  // reads only the low half.
  return static_cast<uintptr_t>(static_cast<uint32_t>(value));
}

}  // namespace boundary
