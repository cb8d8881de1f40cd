/*
 * Finds the plug-in library next to the running program, loads it and resolves its REALPluginMain
 * entry, on Windows or through dlopen elsewhere. The path functions build on ProgramFolder:
 * PluginCandidates lists the names in order of preference, and the lookups take the first readable
 * one. A LoadedPlugin is filled only when both library and entry were found, and UnloadPlugin
 * gives the library back.
 */
#include "host/plugin_loader.h"

#include <cstdio>
#include <vector>

#include "host/pe_width.h"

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
// The name a build gives the DLL, and the one the archive gives the DLL of
// this program's width.
constexpr const char* kBuiltFileName = "vokstr.dll";
constexpr int kOwnWidth = sizeof(void*) == 8 ? 64 : 32;
constexpr const char* kShippedFileName =
    kOwnWidth == 64 ? "vokstr-x64.dll" : "vokstr-x86.dll";
constexpr const char* kSeparator = "\\";

const char* WidthText(int width) {
  return width == 64 ? "64-bit (x64)" : "32-bit (x86)";
}

std::string SystemErrorText(DWORD code) {
  char* text = nullptr;
  // The system allocates the buffer, so it must be released with LocalFree. Inserts are ignored,
  // which leaves a literal "%1" in the text for LoadFailure to fill in.
  const DWORD size = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // Stands when the system has no text for the code, for example "error 193".
  std::string message = "error " + std::to_string(code);
  if (size > 0 && text != nullptr) {
    message = text;
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' ||
            message.back() == ' ' || message.back() == '.'))
      message.pop_back();
  }
  if (text != nullptr) LocalFree(text);
  return message;
}

// Why `path` did not load: a DLL of the other width, in so many words, or
// the system's text with the file in place of its "%1".
std::string LoadFailure(const std::string& path) {
  // Read before anything else, because PeWidth opens the file and could overwrite the thread's
  // last error.
  const DWORD code = GetLastError();
  const int width = PeWidth(path);
  if (width != 0 && width != kOwnWidth)
    return "it is a " + std::string(WidthText(width)) +
           " DLL and this program is " + WidthText(kOwnWidth);
  std::string text = SystemErrorText(code);
  // The search resumes after the inserted path; a path that itself contains "%1" would otherwise
  // be replaced without end.
  for (size_t at = text.find("%1"); at != std::string::npos;
       at = text.find("%1", at + path.size()))
    text.replace(at, 2, path);
  return text;
}
#else
constexpr const char* kBuiltFileName = "vokstr.so";
constexpr const char* kShippedFileName = kBuiltFileName;
constexpr const char* kSeparator = "/";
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
  // Tested first so that a missing file gets this plain message on every platform instead of the
  // loader's own.
  if (!Readable(path)) {
    *error = "cannot load plug-in '" + path + "': no such file or not readable";
    return false;
  }
#if defined(_WIN32)
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    *error = "cannot load plug-in '" + path + "': " + LoadFailure(path);
    return false;
  }
  FARPROC entry = GetProcAddress(module, "REALPluginMain");
  if (entry == nullptr) {
    // Without the entry the library is of no use, and the caller gets no handle to release, so it
    // is unloaded here.
    FreeLibrary(module);
    *error = "plug-in '" + path + "' has no REALPluginMain export";
    return false;
  }
  plugin->handle = reinterpret_cast<void*>(module);
  plugin->main =
      reinterpret_cast<REALPluginMainFn>(reinterpret_cast<void (*)()>(entry));
#else
  // RTLD_NOW resolves undefined symbols during the load, so a missing function fails here and not
  // at its first call. RTLD_LOCAL keeps the plug-in's symbols out of the lookup for libraries
  // loaded later.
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

// Clearing the record makes a second call do nothing. The entry pointer must not be called
// afterwards, as its code may be unmapped.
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
  // readlink adds no terminator and returns -1 on failure, so the length is taken from its result;
  // a failure gives an empty name and then the folder ".".
  const std::string program(path, size > 0 ? static_cast<size_t>(size) : 0);
  const size_t slash = program.find_last_of('/');
#endif
  return slash == std::string::npos ? std::string(".")
                                    : program.substr(0, slash);
}

std::string ShippedPluginName() { return kShippedFileName; }

std::vector<std::string> PluginCandidates() {
  const std::string folder = ProgramFolder() + kSeparator;
  std::vector<std::string> paths = {folder + kShippedFileName};
  // Outside Windows both names are the same, so there is one candidate; on Windows the shipped
  // name comes before the built one.
  if (std::string(kBuiltFileName) != kShippedFileName)
    paths.push_back(folder + kBuiltFileName);
  return paths;
}

std::string PluginBeside() {
  for (const std::string& path : PluginCandidates())
    if (Readable(path)) return path;
  return {};
}

std::string DefaultPluginPath() {
  const std::string found = PluginBeside();
  // With nothing found the preferred path is still returned, so that LoadPlugin's error can name
  // the file that was expected.
  return found.empty() ? PluginCandidates().front() : found;
}

}  // namespace host
