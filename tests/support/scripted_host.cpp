/*
 * Plays the host for tests: Resolve hands out the lock, unlock and build entries by name, and each
 * entry logs its call in gCalls. Strings made by MakeString or by a build belong to gStrings and
 * stay valid until ResetHost. The setters script what later builds return and whether a lock moves
 * the text. All of this is file-level state shared by the tests, so ResetHost must run between
 * them.
 */
#include "tests/support/scripted_host.h"

#include <cstring>
#include <map>
#include <memory>

namespace scripted_host {
namespace {

// A record and its text in one block: the host's first byte, then the
// text, at the block's end.
struct Owned {
  HostStringRecord record;
  std::unique_ptr<unsigned char[]> block;
};

std::vector<HostCall> gCalls;
// Held by pointer so that a record's address, which is the HostString handed out, stays the same
// when the vector grows.
std::vector<std::unique_ptr<Owned>> gStrings;
// Locks minus unlocks for each string; an unlock without a lock leaves -1, which AllLocksMatched
// also rejects.
std::map<HostString, int> gLocks;
BuildMode gBuildMode = BuildMode::Normal;
bool gLockMoves = false;
std::vector<std::unique_ptr<unsigned char[]>> gOldBlocks;  // moved from
int gBuildsMade = 0;
int gFailingBuild = 0;  // the number of the build that fails; 0 for none
BuildMode gFailingMode = BuildMode::Normal;

HostString NewString(const unsigned char* bytes, size_t count) {
  auto owned = std::make_unique<Owned>();
  // The text starts at index 1, so an empty string still has a one-byte block and a non-null
  // buffer.
  owned->block = std::make_unique<unsigned char[]>(1 + count);
  owned->block[0] = 0;
  if (count > 0) std::memcpy(owned->block.get() + 1, bytes, count);
  owned->record =
      HostStringRecord{0, owned->block.get(), 0, static_cast<int32_t>(count)};
  gStrings.push_back(std::move(owned));
  return &gStrings.back()->record;
}

extern "C" {

static VOK_CDECL void LockEntry(HostString string) {
  gCalls.push_back(HostCall{CallKind::Lock, string, {}, 0, nullptr});
  ++gLocks[string];
  if (!gLockMoves) return;
  for (const auto& owned : gStrings) {
    if (&owned->record != string) continue;
    const size_t size = 1 + static_cast<size_t>(string->length);
    auto moved = std::make_unique<unsigned char[]>(size);
    std::memcpy(moved.get(), owned->block.get(), size);
    // The old block is overwritten but kept until ResetHost, so a pointer taken before the lock
    // reads 0xEE bytes instead of freed memory.
    std::memset(owned->block.get(), 0xEE, size);
    gOldBlocks.push_back(std::move(owned->block));
    owned->block = std::move(moved);
    owned->record.buffer = owned->block.get();
  }
}

static VOK_CDECL void UnlockEntry(HostString string) {
  gCalls.push_back(HostCall{CallKind::Unlock, string, {}, 0, nullptr});
  --gLocks[string];
}

static VOK_CDECL HostString BuildEntry(const unsigned char* bytes,
                                       int32_t count) {
  // The count is logged as passed, even when negative, while the copied text is then empty.
  HostCall call{CallKind::Build, nullptr, {}, count, bytes};
  const size_t size = count > 0 ? static_cast<size_t>(count) : 0;
  if (size > 0) call.bytes.assign(reinterpret_cast<const char*>(bytes), size);
  // Every build advances the number, whatever its mode, and only the chosen one uses gFailingMode.
  // Modes other than Normal and WrongLength leave call.string null.
  const BuildMode mode =
      ++gBuildsMade == gFailingBuild ? gFailingMode : gBuildMode;
  if (mode == BuildMode::Normal) {
    call.string = NewString(bytes, size);
  } else if (mode == BuildMode::WrongLength) {
    // Building "abc" in this mode returns "abc?" with length 4, while the log keeps the three
    // bytes passed.
    const std::string longer = call.bytes + '?';
    call.string = NewString(
        reinterpret_cast<const unsigned char*>(longer.data()), longer.size());
  }
  gCalls.push_back(call);
  return call.string;
}

static VOK_CDECL void* Resolve(const char* name) {
  // A null name becomes an empty key, which matches no entry and so resolves to null.
  const std::string_view key = name != nullptr ? name : "";
  if (key == "REALLockString") return reinterpret_cast<void*>(&LockEntry);
  if (key == "REALUnlockString") return reinterpret_cast<void*>(&UnlockEntry);
  if (key == "REALBuildString") return reinterpret_cast<void*>(&BuildEntry);
  return nullptr;
}

}  // extern "C"

}  // namespace

void ResetHost() {
  gCalls.clear();
  // This frees every record, so no HostString obtained earlier may be used afterwards.
  gStrings.clear();
  gLocks.clear();
  gBuildMode = BuildMode::Normal;
  gBuildsMade = 0;
  gFailingBuild = 0;
  gLockMoves = false;
  gOldBlocks.clear();
}

EntryResolver HostResolver() { return &Resolve; }

const std::vector<HostCall>& HostCalls() { return gCalls; }

void ClearHostCalls() { gCalls.clear(); }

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

bool AllLocksMatched() {
  for (const auto& [string, locks] : gLocks)
    if (locks != 0) return false;
  return true;
}

void SetBuildMode(BuildMode mode) { gBuildMode = mode; }

void SetLockMovesText(bool moves) { gLockMoves = moves; }

void FailBuildNumber(int k, BuildMode mode) {
  // Counted from the builds already made: after 3 builds, k = 2 makes the fifth one fail.
  gFailingBuild = k > 0 ? gBuildsMade + k : 0;
  gFailingMode = mode;
}

int BuildsMade() { return gBuildsMade; }

}  // namespace scripted_host
