// The stand-in host: plays the host's part for tests and for the vokhost
// command. It hands a plug-in its resolver, records every call that reaches
// it, owns the host strings and checks that every lock is matched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/host_api.h"

namespace host {

enum class CallKind { Version, Register, Lock, Unlock, Build };

// One call that reached the host, in arrival order.
struct HostCall {
  CallKind kind;
  int32_t version = 0;                     // Version
  void* function = nullptr;                // Register
  void* reserved = nullptr;                // Register
  std::string declaration;                 // Register: the bytes up to the zero
  HostString string = nullptr;             // Lock, Unlock; Build: the result
  std::string bytes;                       // Build: the bytes asked for
  int32_t count = 0;                       // Build: the count asked for
  const unsigned char* address = nullptr;  // Build: the address passed
};

// Forgets every call, string, hidden entry, resolve count and build
// override. Strings built or made before are freed.
void ResetHost();

// The resolver to hand to REALPluginMain. It answers
// "RegisterPluginVersion", "PluginRegisterMethod", "REALLockString",
// "REALUnlockString" and "REALBuildString", and null for any other name or
// a hidden one.
EntryResolver HostResolver();
void HideEntry(std::string_view name);
void ShowEntry(std::string_view name);
int ResolveCount(std::string_view name);

const std::vector<HostCall>& HostCalls();
void ClearHostCalls();

// Registered methods, in registration order (a copy of each record).
const std::vector<MethodDefinition>& RegisteredMethods();

// Host strings. The text is allocated with no spare byte after it, so a
// read past its end is caught by AddressSanitizer. The host owns them
// until ResetHost. Null when memory runs out, for a build as for
// MakeString.
HostString MakeString(std::string_view bytes);
std::string StringText(HostString string);  // null reads as empty
// The same text without a copy, valid while the string lives.
std::string_view StringBytes(HostString string);
// Frees one string the host owns now, as a host does when the last
// reference to it goes; a handle it does not own is ignored.
void ReleaseString(HostString string);
int LockCount(HostString string);  // locks minus unlocks
bool AllLocksMatched();            // every string at 0
int LiveStringCount();

// What REALBuildString does with the next builds, until told otherwise.
enum class BuildMode { Normal, ReturnNull, WrongLength };
void SetBuildMode(BuildMode mode);

// Makes the k-th build from now on (1 for the next) do what `mode` says,
// and only that one; 0 fails none. The number of builds since ResetHost.
void FailBuildNumber(int k, BuildMode mode);
int BuildsMade();

// With `moves`, each lock gives the text of a string the host owns a new
// buffer and fills the old one, which stays allocated, with 0xEE bytes: a
// method that read a string before locking it then works on those.
void SetLockMovesText(bool moves);

// Whether REALBuildString copies the bytes it is given into its call
// record (the default). vokhost turns it off, so that a build costs one
// copy, as in a real host. Survives ResetHost.
void KeepBuildBytes(bool keep);

// Whether calls that reach the host are recorded in HostCalls() (the
// default). A long run that never reads them, such as vokhost calling a
// method once per line, turns it off; lock counts are kept either way.
// Survives ResetHost.
void RecordCalls(bool record);

}  // namespace host
