// The plug-in binary itself. On Windows, process attach and detach do no
// work of their own; the library's state is static and starts zeroed.
#if defined(_WIN32)
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
