// The width a Windows DLL or program was built for, read from its PE
// header, so that a loader can say why a file of the other width fails.
#pragma once

#include <string>

namespace host {

// 32 for an x86 file, 64 for an x86-64 one, 0 when `path` cannot be read
// or is no PE file of either machine.
int PeWidth(const std::string& path);

}  // namespace host
