// Calling a registered method through its function pointer, as the host
// calls it: cdecl, one pointer-sized word per parameter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

// Calls a cdecl method function with one pointer-sized word per parameter
// (0 to 4 parameters) and returns its one-word result.
uintptr_t CallMethod(void* function, const std::vector<uintptr_t>& arguments);
// The same with the words in an array, for callers that call many times.
uintptr_t CallMethod(void* function, const uintptr_t* words, size_t count);

}  // namespace host
