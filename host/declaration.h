// Method declarations as a plug-in registers them:
//   Name[( param as Type[, param as Type]... )][ as ResultType]
#pragma once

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

}  // namespace host
