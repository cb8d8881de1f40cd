// A method the plug-in registered, found by the name in its declaration,
// and called with typed argument values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/declaration.h"

namespace host {

enum class ValueType { Integer, String };

struct RegisteredMethod {
  void* function = nullptr;
  std::string text;  // the declaration as received
  Declaration declaration;
  std::vector<ValueType> parameters;
  std::optional<ValueType> result;  // none for a method without a result
};

// The registered method whose name matches `name` (in any case, and with
// or without its "vok_" prefix). False with a message when there is none,
// or its declaration uses a type other than Integer and String.
bool FindRegisteredMethod(std::string_view name, RegisteredMethod* method,
                          std::string* error);

// One argument value: `integer` for an Integer parameter, `bytes` for a
// String parameter.
struct Value {
  int32_t integer = 0;
  std::string bytes;
};

// The result of one call: `integer` for an Integer result, `bytes` for a
// String result.
Value Invoke(const RegisteredMethod& method, const std::vector<Value>& values);

}  // namespace host
