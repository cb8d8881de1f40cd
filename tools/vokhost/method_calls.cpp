/*
 * Looks methods up by name and calls them through the pointers found. FindCallFrame fills the
 * frame that CallInFrame and LastStatus read, so it runs first; a null pointer there means that
 * step is skipped.
 */
#include "tools/vokhost/method_calls.h"

#include "host/call_method.h"
#include "host/registered_method.h"

namespace vokhost {

bool FindCallFrame(std::optional<int32_t> mode, CallFrame* frame,
                   std::string* error) {
  host::RegisteredMethod method;
  if (mode) {
    if (!host::FindRegisteredMethod("vok_StrCheckType", &method, error)) {
      *error = "--mode: " + *error;
      return false;
    }
    frame->checkType = method.function;
    frame->mode = mode;
  }
  // A missing vok_StrError is no failure: its message is dropped and LastStatus then gives 0.
  std::string ignored;
  if (host::FindRegisteredMethod("vok_StrError", &method, &ignored))
    frame->strError = method.function;
  return true;
}

uintptr_t CallInFrame(const CallFrame& frame, void* function,
                      const uintptr_t* words, size_t count) {
  if (frame.checkType != nullptr) {
    // FindCallFrame sets checkType only along with mode, so the optional holds a value here. The
    // cast through uint32_t zero-extends: -1 becomes 0xFFFFFFFF in a 64-bit word.
    const uintptr_t mode[] = {
        static_cast<uintptr_t>(static_cast<uint32_t>(*frame.mode))};
    host::CallMethod(frame.checkType, mode, 1);
  }
  return host::CallMethod(function, words, count);
}

int32_t LastStatus(const CallFrame& frame) {
  if (frame.strError == nullptr) return 0;
  return static_cast<int32_t>(
      static_cast<uint32_t>(host::CallMethod(frame.strError, nullptr, 0)));
}

HostString StringInPlace(HostStringRecord* record, std::string_view text) {
  record->buffer =
      reinterpret_cast<unsigned char*>(const_cast<char*>(text.data())) - 1;
  record->length = static_cast<int32_t>(text.size());
  return record;
}

void ReleaseResult(HostString result, const std::vector<HostString>& kept) {
  // Compares pointers, not contents.
  for (HostString string : kept)
    if (string == result) return;
  host::ReleaseString(result);
}

}  // namespace vokhost
