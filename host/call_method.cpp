/*
 * Turns a run-time argument count into a cdecl call of matching arity, with each argument and the
 * result one pointer-sized word. The vector overload forwards to the array one, which does the
 * work.
 */
#include "host/call_method.h"

#include <stdexcept>

#include "plugin/host_api.h"

namespace host {

uintptr_t CallMethod(void* function, const std::vector<uintptr_t>& arguments) {
  return CallMethod(function, arguments.data(), arguments.size());
}

uintptr_t CallMethod(void* function, const uintptr_t* words, size_t count) {
  using Fn0 = uintptr_t(VOK_CDECL*)();
  using Fn1 = uintptr_t(VOK_CDECL*)(uintptr_t);
  using Fn2 = uintptr_t(VOK_CDECL*)(uintptr_t, uintptr_t);
  using Fn3 = uintptr_t(VOK_CDECL*)(uintptr_t, uintptr_t, uintptr_t);
  using Fn4 = uintptr_t(VOK_CDECL*)(uintptr_t, uintptr_t, uintptr_t, uintptr_t);
  const uintptr_t* a = words;
  switch (count) {
    case 0:
      // No word is read here, so the data pointer of an empty vector, which may be null, is never
      // dereferenced.
      return reinterpret_cast<Fn0>(function)();
    case 1:
      return reinterpret_cast<Fn1>(function)(a[0]);
    case 2:
      return reinterpret_cast<Fn2>(function)(a[0], a[1]);
    case 3:
      return reinterpret_cast<Fn3>(function)(a[0], a[1], a[2]);
    case 4:
      return reinterpret_cast<Fn4>(function)(a[0], a[1], a[2], a[3]);
    default:
      throw std::invalid_argument("CallMethod takes at most 4 arguments");
  }
}

}  // namespace host
