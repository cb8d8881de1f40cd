#include "host/registered_method.h"

#include <cctype>

#include "host/call_method.h"
#include "host/stand_in_host.h"

namespace host {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool TypeOf(const std::string& written, ValueType* type) {
  const std::string lower = Lower(written);
  if (lower == "integer") {
    *type = ValueType::Integer;
    return true;
  }
  if (lower == "string") {
    *type = ValueType::String;
    return true;
  }
  return false;
}

bool NameMatches(const std::string& declared, std::string_view asked) {
  const std::string lower = Lower(declared);
  // Both "nthfield" and "VOK_NTHFIELD" find a declared vok_NthField. The prefix is added to the
  // asked name only, so a method declared without it is not found by a name that has it.
  const std::string wanted = Lower(asked);
  return lower == wanted || lower == "vok_" + wanted;
}

}  // namespace

bool FindRegisteredMethod(std::string_view name, RegisteredMethod* method,
                          std::string* error) {
  std::vector<std::string> known;
  for (const MethodDefinition& row : RegisteredMethods()) {
    const std::string text = row.declaration != nullptr ? row.declaration : "";
    Declaration declaration;
    std::string parseError;
    // A declaration that does not parse is passed over and stays out of the names listed on
    // failure; it does not end the search.
    if (!ParseDeclaration(text, &declaration, &parseError)) continue;
    known.push_back(declaration.name);
    if (!NameMatches(declaration.name, name)) continue;

    // Filled aside and moved out at the end, so a failed lookup leaves *method as it was.
    RegisteredMethod found;
    found.function = row.function;
    found.text = text;
    for (const Parameter& parameter : declaration.parameters) {
      ValueType type;
      if (!TypeOf(parameter.type, &type)) {
        *error = "method " + declaration.name + ": parameter type '" +
                 parameter.type + "' is not supported";
        return false;
      }
      found.parameters.push_back(type);
    }
    if (!declaration.resultType.empty()) {
      ValueType type;
      if (!TypeOf(declaration.resultType, &type)) {
        *error = "method " + declaration.name + ": result type '" +
                 declaration.resultType + "' is not supported";
        return false;
      }
      found.result = type;
    }
    if (found.parameters.size() > 4) {
      *error = "method " + declaration.name + " has more than 4 parameters";
      return false;
    }
    found.declaration = std::move(declaration);
    *method = std::move(found);
    return true;
  }
  *error = "unknown method '" + std::string(name) + "'; registered:";
  for (const std::string& each : known) *error += " " + each;
  return false;
}

Value Invoke(const RegisteredMethod& method, const std::vector<Value>& values) {
  std::vector<uintptr_t> words;
  for (size_t i = 0; i < method.parameters.size() && i < values.size(); ++i) {
    // Going through uint32_t avoids sign extension: with 64-bit words, -1 is passed as 0xFFFFFFFF.
    // An Integer result is cut back to its low 32 bits. Strings made here belong to the host until
    // it frees them.
    if (method.parameters[i] == ValueType::Integer)
      words.push_back(
          static_cast<uintptr_t>(static_cast<uint32_t>(values[i].integer)));
    else
      words.push_back(reinterpret_cast<uintptr_t>(MakeString(values[i].bytes)));
  }
  const uintptr_t word = CallMethod(method.function, words);
  Value result;
  if (method.result == ValueType::Integer)
    result.integer = static_cast<int32_t>(static_cast<uint32_t>(word));
  else if (method.result == ValueType::String)
    result.bytes = StringText(reinterpret_cast<HostString>(word));
  return result;
}

}  // namespace host
