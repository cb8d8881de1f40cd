#include "host/stand_in_host.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <utility>

namespace host {
namespace {

// A host string: its record, its lock count and its text in one block. The
// text part is exactly 1 + length bytes, the host's first byte and then the
// text, at the end of the block, so a read past the text leaves the block.
struct OwnedString {
  HostStringRecord record{};
  int locks = 0;  // locks minus unlocks
};

void FreeOwned(OwnedString* owned) {
  owned->~OwnedString();
  ::operator delete(owned);
}

struct OwnedDeleter {
  void operator()(OwnedString* owned) const { FreeOwned(owned); }
};
using OwnedPointer = std::unique_ptr<OwnedString, OwnedDeleter>;

struct HostState {
  std::vector<HostCall> calls;
  std::vector<MethodDefinition> methods;
  // Every string the host owns; the newest last.
  std::vector<OwnedPointer> strings;
  // Locks minus unlocks of null and foreign handles, and of strings freed
  // with an unmatched lock, so that an unmatched lock on any handle shows.
  std::map<HostString, int> otherLocks;
  std::pair<const HostString, int>* lastOther = nullptr;  // in otherLocks
  std::set<std::string, std::less<>> hidden;
  std::map<std::string, int, std::less<>> resolveCounts;
  BuildMode buildMode = BuildMode::Normal;
  int buildsMade = 0;
  int failingBuild = 0;  // the number of the build that fails; 0 for none
  BuildMode failingMode = BuildMode::Normal;
  // Texts given a new buffer by a lock, and the old buffers they left,
  // kept until ResetHost.
  bool lockMovesText = false;
  std::vector<std::unique_ptr<unsigned char[]>> movedTexts;
};

// The resolver and the entries take no context, so the stand-in keeps one
// host for the whole process.
// Whether a build's bytes are copied into its call record, and whether
// calls are recorded at all; both survive ResetHost.
bool gKeepBuildBytes = true;
bool gRecordCalls = true;

// Built before main, so that the entries reach it without a guard check.
HostState gState;

HostState& State() { return gState; }

// Null when the text's block cannot be had, as a host that runs out of
// memory gives no string.
HostString NewString(const unsigned char* bytes, size_t count) {
  void* block = ::operator new(sizeof(OwnedString) + 1 + count, std::nothrow);
  if (block == nullptr) return nullptr;
  auto* owned = new (block) OwnedString;
  auto* text = static_cast<unsigned char*>(block) + sizeof(OwnedString);
  text[0] = 0;
  if (count > 0) std::memcpy(text + 1, bytes, count);
  owned->record.buffer = text;
  owned->record.length = static_cast<int32_t>(count);
  State().strings.emplace_back(owned);
  return &owned->record;
}

// The position of a string the host owns in its list, or npos. Strings are
// mostly looked up while they are new, so the search starts at the end.
size_t OwnedIndex(const HostState& state, HostString string) {
  const auto& strings = state.strings;
  for (size_t i = strings.size(); i-- > 0;)
    if (&strings[i]->record == string) return i;
  return static_cast<size_t>(-1);
}

int& LockCountOf(HostString string) {
  HostState& state = State();
  const size_t index = OwnedIndex(state, string);
  if (index != static_cast<size_t>(-1)) return state.strings[index]->locks;
  // A caller's own record is locked again and again: remember the last.
  if (state.lastOther == nullptr || state.lastOther->first != string)
    state.lastOther = &*state.otherLocks.try_emplace(string, 0).first;
  return state.lastOther->second;
}

void Record(HostCall&& call) { State().calls.push_back(std::move(call)); }

HostCall NewCall(CallKind kind) {
  HostCall call;
  call.kind = kind;
  return call;
}

extern "C" {

static VOK_CDECL void StandInRegisterVersion(int32_t version) {
  if (!gRecordCalls) return;
  HostCall call = NewCall(CallKind::Version);
  call.version = version;
  Record(std::move(call));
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
  if (gRecordCalls) Record(std::move(call));
}

// The text of a string the host owns moves to a new buffer of exactly its
// size; the old one stays allocated, filled with 0xEE.
void MoveText(HostState& state, HostString string) {
  if (OwnedIndex(state, string) == static_cast<size_t>(-1)) return;
  const size_t size = 1 + static_cast<size_t>(string->length);
  auto moved = std::make_unique<unsigned char[]>(size);
  std::memcpy(moved.get(), string->buffer, size);
  std::memset(string->buffer, 0xEE, size);
  string->buffer = moved.get();
  state.movedTexts.push_back(std::move(moved));
}

static VOK_CDECL void StandInLockString(HostString string) {
  if (gRecordCalls) {
    HostCall call = NewCall(CallKind::Lock);
    call.string = string;
    Record(std::move(call));
  }
  ++LockCountOf(string);
  if (State().lockMovesText) MoveText(State(), string);
}

static VOK_CDECL void StandInUnlockString(HostString string) {
  if (gRecordCalls) {
    HostCall call = NewCall(CallKind::Unlock);
    call.string = string;
    Record(std::move(call));
  }
  --LockCountOf(string);
}

static VOK_CDECL HostString StandInBuildString(const unsigned char* bytes,
                                               int32_t count) {
  HostState& state = State();
  // A negative count, or bytes missing for a positive one, builds nothing.
  const bool valid = count >= 0 && (bytes != nullptr || count == 0);
  const size_t size = valid ? static_cast<size_t>(count) : 0;
  HostString result = nullptr;
  const BuildMode mode = ++state.buildsMade == state.failingBuild
                             ? state.failingMode
                             : state.buildMode;
  if (valid) {
    switch (mode) {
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
  if (gRecordCalls) {
    HostCall call = NewCall(CallKind::Build);
    call.count = count;
    call.address = bytes;
    if (size > 0 && gKeepBuildBytes)
      call.bytes.assign(reinterpret_cast<const char*>(bytes), size);
    call.string = result;
    Record(std::move(call));
  }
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
  state.strings.clear();
  state.otherLocks.clear();
  state.lastOther = nullptr;
  state.hidden.clear();
  state.resolveCounts.clear();
  state.buildMode = BuildMode::Normal;
  state.buildsMade = 0;
  state.failingBuild = 0;
  state.lockMovesText = false;
  state.movedTexts.clear();
}

EntryResolver HostResolver() { return &StandInResolve; }

void KeepBuildBytes(bool keep) { gKeepBuildBytes = keep; }

void RecordCalls(bool record) { gRecordCalls = record; }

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
  return std::string(StringBytes(string));
}

std::string_view StringBytes(HostString string) {
  if (string == nullptr || string->buffer == nullptr || string->length <= 0)
    return {};
  return std::string_view(reinterpret_cast<const char*>(string->buffer + 1),
                          static_cast<size_t>(string->length));
}

void ReleaseString(HostString string) {
  HostState& state = State();
  const size_t index = OwnedIndex(state, string);
  if (index == static_cast<size_t>(-1)) return;
  // A matched string leaves no trace; an unmatched lock still shows.
  if (const int locks = state.strings[index]->locks; locks != 0)
    state.otherLocks[string] += locks;
  std::swap(state.strings[index], state.strings.back());
  state.strings.pop_back();
}

int LockCount(HostString string) {
  const HostState& state = State();
  const size_t index = OwnedIndex(state, string);
  if (index != static_cast<size_t>(-1)) return state.strings[index]->locks;
  const auto& locks = state.otherLocks;
  auto found = locks.find(string);
  return found == locks.end() ? 0 : found->second;
}

bool AllLocksMatched() {
  const HostState& state = State();
  for (const OwnedPointer& owned : state.strings)
    if (owned->locks != 0) return false;
  for (const auto& [string, count] : state.otherLocks)
    if (count != 0) return false;
  return true;
}

int LiveStringCount() { return static_cast<int>(State().strings.size()); }

void SetBuildMode(BuildMode mode) { State().buildMode = mode; }

void FailBuildNumber(int k, BuildMode mode) {
  HostState& state = State();
  state.failingBuild = k > 0 ? state.buildsMade + k : 0;
  state.failingMode = mode;
}

int BuildsMade() { return State().buildsMade; }

void SetLockMovesText(bool moves) { State().lockMovesText = moves; }

}  // namespace host
