#include "host/plugin_loader.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace host {
namespace {

#if defined(_WIN32)
constexpr const char* kPluginFileName = "vokstr.dll";

std::string LastErrorText() {
  char* text = nullptr;
  const DWORD code = GetLastError();
  const DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = "error " + std::to_string(code);
  if (size > 0 && text != nullptr) {
    message = text;
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' ||
            message.back() == ' '))
      message.pop_back();
  }
  if (text != nullptr) LocalFree(text);
  return message;
}
#else
constexpr const char* kPluginFileName = "vokstr.so";
#endif

bool Readable(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

bool LoadPlugin(const std::string& path, LoadedPlugin* plugin,
                std::string* error) {
  *plugin = LoadedPlugin{};
  if (!Readable(path)) {
    *error = "cannot load plug-in '" + path + "': no such file or not readable";
    return false;
  }
#if defined(_WIN32)
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    *error = "cannot load plug-in '" + path + "': " + LastErrorText();
    return false;
  }
  FARPROC entry = GetProcAddress(module, "REALPluginMain");
  if (entry == nullptr) {
    FreeLibrary(module);
    *error = "plug-in '" + path + "' has no REALPluginMain export";
    return false;
  }
  plugin->handle = reinterpret_cast<void*>(module);
  plugin->main =
      reinterpret_cast<REALPluginMainFn>(reinterpret_cast<void (*)()>(entry));
#else
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    *error = "cannot load plug-in '" + path +
             "': " + (reason != nullptr ? reason : "unknown error");
    return false;
  }
  void* entry = dlsym(handle, "REALPluginMain");
  if (entry == nullptr) {
    dlclose(handle);
    *error = "plug-in '" + path + "' has no REALPluginMain export";
    return false;
  }
  plugin->handle = handle;
  plugin->main = reinterpret_cast<REALPluginMainFn>(entry);
#endif
  return true;
}

void UnloadPlugin(LoadedPlugin* plugin) {
  if (plugin->handle != nullptr) {
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(plugin->handle));
#else
    dlclose(plugin->handle);
#endif
  }
  *plugin = LoadedPlugin{};
}

std::string ProgramFolder() {
#if defined(_WIN32)
  char path[MAX_PATH + 1] = {};
  const DWORD size = GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string program(path, size);
  const size_t slash = program.find_last_of("\\/");
#else
  char path[PATH_MAX + 1] = {};
  const ssize_t size = readlink("/proc/self/exe", path, PATH_MAX);
  const std::string program(path, size > 0 ? static_cast<size_t>(size) : 0);
  const size_t slash = program.find_last_of('/');
#endif
  return slash == std::string::npos ? std::string(".")
                                    : program.substr(0, slash);
}

std::string DefaultPluginPath() {
#if defined(_WIN32)
  return ProgramFolder() + "\\" + kPluginFileName;
#else
  return ProgramFolder() + "/" + kPluginFileName;
#endif
}

}  // namespace host
