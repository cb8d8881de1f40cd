// The plug-in binary itself. The library's state is static and starts
// zeroed; unloading releases the output block kept between calls.
#include "plugin/kept_output.h"

#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) ReleasePluginOutput();
  return TRUE;
}
#else
// Runs when the shared object is unloaded, and at exit.
__attribute__((destructor)) static void UnloadPlugin() {
  ReleasePluginOutput();
}
#endif
