#include "host/stand_in_host.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>

namespace host {
namespace {

// A host string and the block that holds its text. The block is exactly
// 1 + length bytes: the host's first byte, then the text, and nothing more.
struct OwnedString {
  HostStringRecord record{};
  std::unique_ptr<unsigned char[]> block;
};

struct HostState {
  std::vector<HostCall> calls;
  std::vector<MethodDefinition> methods;
  std::vector<std::unique_ptr<OwnedString>> strings;
  std::unordered_map<const HostStringRecord*, OwnedString*> byHandle;
  // Locks minus unlocks per handle, null and foreign handles included, so
  // that an unmatched lock on any handle shows.
  std::map<HostString, int> locks;
  std::set<std::string, std::less<>> hidden;
  std::map<std::string, int, std::less<>> resolveCounts;
  BuildMode buildMode = BuildMode::Normal;
};

// The resolver and the entries take no context, so the stand-in keeps one
// host for the whole process.
// Whether a build's bytes are copied into its call record; survives
// ResetHost.
bool gKeepBuildBytes = true;

HostState& State() {
  static HostState state;
  return state;
}

// Null when the text's block cannot be had, as a host that runs out of
// memory gives no string.
HostString NewString(const unsigned char* bytes, size_t count) {
  auto owned = std::make_unique<OwnedString>();
  owned->block.reset(new (std::nothrow) unsigned char[count + 1]);
  if (owned->block == nullptr) return nullptr;
  owned->block[0] = 0;
  if (count > 0) std::memcpy(owned->block.get() + 1, bytes, count);
  owned->record.buffer = owned->block.get();
  owned->record.length = static_cast<int32_t>(count);
  HostString handle = &owned->record;
  HostState& state = State();
  state.byHandle[handle] = owned.get();
  state.strings.push_back(std::move(owned));
  return handle;
}

HostCall NewCall(CallKind kind) {
  HostCall call;
  call.kind = kind;
  return call;
}

extern "C" {

static VOK_CDECL void StandInRegisterVersion(int32_t version) {
  HostCall call = NewCall(CallKind::Version);
  call.version = version;
  State().calls.push_back(std::move(call));
}

static VOK_CDECL void StandInRegisterMethod(MethodDefinition* definition) {
  HostCall call = NewCall(CallKind::Register);
  if (definition != nullptr) {
    call.function = definition->function;
    call.reserved = definition->reserved;
    if (definition->declaration != nullptr)
      call.declaration = definition->declaration;
    State().methods.push_back(*definition);
  }
  State().calls.push_back(std::move(call));
}

static VOK_CDECL void StandInLockString(HostString string) {
  HostCall call = NewCall(CallKind::Lock);
  call.string = string;
  State().calls.push_back(std::move(call));
  ++State().locks[string];
}

static VOK_CDECL void StandInUnlockString(HostString string) {
  HostCall call = NewCall(CallKind::Unlock);
  call.string = string;
  State().calls.push_back(std::move(call));
  --State().locks[string];
}

static VOK_CDECL HostString StandInBuildString(const unsigned char* bytes,
                                               int32_t count) {
  HostState& state = State();
  HostCall call = NewCall(CallKind::Build);
  call.count = count;
  call.address = bytes;
  // A negative count, or bytes missing for a positive one, builds nothing.
  const bool valid = count >= 0 && (bytes != nullptr || count == 0);
  const size_t size = valid ? static_cast<size_t>(count) : 0;
  if (valid && size > 0 && gKeepBuildBytes)
    call.bytes.assign(reinterpret_cast<const char*>(bytes), size);
  HostString result = nullptr;
  if (valid) {
    switch (state.buildMode) {
      case BuildMode::Normal:
        result = NewString(bytes, size);
        break;
      case BuildMode::ReturnNull:
        break;
      case BuildMode::WrongLength: {
        std::string longer(reinterpret_cast<const char*>(bytes), size);
        longer += '?';
        result =
            NewString(reinterpret_cast<const unsigned char*>(longer.data()),
                      longer.size());
        break;
      }
    }
  }
  call.string = result;
  state.calls.push_back(std::move(call));
  return result;
}

static VOK_CDECL void* StandInResolve(const char* name) {
  if (name == nullptr) return nullptr;
  HostState& state = State();
  std::string_view key(name);
  ++state.resolveCounts[std::string(key)];
  if (state.hidden.contains(key)) return nullptr;
  if (key == "RegisterPluginVersion")
    return reinterpret_cast<void*>(&StandInRegisterVersion);
  if (key == "PluginRegisterMethod")
    return reinterpret_cast<void*>(&StandInRegisterMethod);
  if (key == "REALLockString")
    return reinterpret_cast<void*>(&StandInLockString);
  if (key == "REALUnlockString")
    return reinterpret_cast<void*>(&StandInUnlockString);
  if (key == "REALBuildString")
    return reinterpret_cast<void*>(&StandInBuildString);
  return nullptr;
}

}  // extern "C"

}  // namespace

void ResetHost() {
  HostState& state = State();
  state.calls.clear();
  state.methods.clear();
  state.byHandle.clear();
  state.strings.clear();
  state.locks.clear();
  state.hidden.clear();
  state.resolveCounts.clear();
  state.buildMode = BuildMode::Normal;
}

EntryResolver HostResolver() { return &StandInResolve; }

void KeepBuildBytes(bool keep) { gKeepBuildBytes = keep; }

void HideEntry(std::string_view name) { State().hidden.emplace(name); }

void ShowEntry(std::string_view name) {
  auto& hidden = State().hidden;
  if (auto found = hidden.find(name); found != hidden.end())
    hidden.erase(found);
}

int ResolveCount(std::string_view name) {
  const auto& counts = State().resolveCounts;
  auto found = counts.find(name);
  return found == counts.end() ? 0 : found->second;
}

const std::vector<HostCall>& HostCalls() { return State().calls; }

void ClearHostCalls() { State().calls.clear(); }

const std::vector<MethodDefinition>& RegisteredMethods() {
  return State().methods;
}

HostString MakeString(std::string_view bytes) {
  return NewString(reinterpret_cast<const unsigned char*>(bytes.data()),
                   bytes.size());
}

std::string StringText(HostString string) {
  if (string == nullptr || string->buffer == nullptr || string->length <= 0)
    return {};
  return std::string(reinterpret_cast<const char*>(string->buffer + 1),
                     static_cast<size_t>(string->length));
}

int LockCount(HostString string) {
  const auto& locks = State().locks;
  auto found = locks.find(string);
  return found == locks.end() ? 0 : found->second;
}

bool AllLocksMatched() {
  for (const auto& [string, count] : State().locks)
    if (count != 0) return false;
  return true;
}

int LiveStringCount() { return static_cast<int>(State().strings.size()); }

void SetBuildMode(BuildMode mode) { State().buildMode = mode; }

}  // namespace host
