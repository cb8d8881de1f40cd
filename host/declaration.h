// Method declarations as a plug-in registers them:
//   Name[( param as Type[, param as Type]... )][ as ResultType]
// and calling a registered method through its function pointer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct Parameter {
  std::string name;
  std::string type;  // as written: "String", "string", "Integer", ...
};

struct Declaration {
  std::string name;
  std::vector<Parameter> parameters;
  std::string resultType;  // empty when the method returns nothing
};

// False with a clear message in *error for a malformed declaration.
bool ParseDeclaration(std::string_view text, Declaration* declaration,
                      std::string* error);

// Calls a cdecl method function with one pointer-sized word per parameter
// (0 to 4 parameters) and returns its one-word result.
uintptr_t CallMethod(void* function, const std::vector<uintptr_t>& arguments);
// The same with the words in an array, for callers that call many times.
uintptr_t CallMethod(void* function, const uintptr_t* words, size_t count);

}  // namespace host
