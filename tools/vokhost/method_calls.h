// Calling the plug-in's methods for vokhost: the comparison mode before
// each call, the status after it, lines passed in place, and results
// released.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/stand_in_host.h"

namespace vokhost {

// The two methods around every call: vok_StrCheckType when a mode is set,
// and vok_StrError when the plug-in registers it.
struct CallFrame {
  void* checkType = nullptr;
  std::optional<int32_t> mode;
  void* strError = nullptr;
};

// Finds the frame's methods; false with a message when --mode is given and
// there is no vok_StrCheckType.
bool FindCallFrame(std::optional<int32_t> mode, CallFrame* frame,
                   std::string* error);

// Sets the mode (when one is given), then calls `function`.
uintptr_t CallInFrame(const CallFrame& frame, void* function,
                      const uintptr_t* words, size_t count);

// What vok_StrError reports now; 0 without it.
int32_t LastStatus(const CallFrame& frame);

// A host string over `text` where it lies: the record's buffer is the byte
// before the text, which must be readable (a LineReader keeps one).
HostString StringInPlace(HostStringRecord* record, std::string_view text);

inline uintptr_t Word(HostString string) {
  return reinterpret_cast<uintptr_t>(string);
}

// Releases a String result unless it is one of `kept` (the plug-in may hand
// back an argument).
void ReleaseResult(HostString result, const std::vector<HostString>& kept);

}  // namespace vokhost
