// A host of the core tests' own, for the plug-in's methods linked into the
// test program: it owns the strings, records the lock, unlock and build
// calls in order, counts locks per handle and can make its builds fail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/host_api.h"

namespace scripted_host {

enum class CallKind { Lock, Unlock, Build };

struct HostCall {
  CallKind kind;
  HostString string = nullptr;             // Lock, Unlock; Build: the result
  std::string bytes;                       // Build: the bytes asked for
  int32_t count = 0;                       // Build: the count asked for
  const unsigned char* address = nullptr;  // Build: the address passed
};

// Frees every string and forgets the calls, the locks and the build mode.
void ResetHost();

// The resolver to hand to REALPluginMain: the string entries, and null for
// every other name.
EntryResolver HostResolver();

const std::vector<HostCall>& HostCalls();
void ClearHostCalls();

// A string the host owns until ResetHost, its text with no spare byte
// after it, so that a read past its end is caught by AddressSanitizer.
HostString MakeString(std::string_view bytes);
std::string StringText(HostString string);  // null reads as empty
bool AllLocksMatched();                     // every handle, null included

// What REALBuildString does with the next builds.
enum class BuildMode { Normal, ReturnNull, WrongLength };
void SetBuildMode(BuildMode mode);

// With `moves`, each lock gives the string's text a new buffer and fills
// the old one, which stays allocated, with 0xEE bytes: a method that read
// a string before locking it then works on those.
void SetLockMovesText(bool moves);

// Makes the k-th build from now on (1 for the next) do what `mode` says,
// and only that one; 0 fails none. The number of builds since ResetHost.
void FailBuildNumber(int k, BuildMode mode);
int BuildsMade();

}  // namespace scripted_host
