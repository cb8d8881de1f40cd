// The host's side of the plug-in boundary: the string record, the entry
// resolver and the method definition record, laid out exactly as the host
// lays them out. Everything here crosses the boundary, so every function
// type is C and cdecl.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__i386__) || defined(_M_IX86)
#define VOK_CDECL __attribute__((cdecl))
#else
#define VOK_CDECL
#endif

#if defined(_WIN32)
#define VOK_EXPORT
#else
#define VOK_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

// The host's string record. The library reads only `buffer` (whose text
// starts at its second byte) and `length`; the other words are the host's.
struct HostStringRecord {
  uint32_t hostWord0;
  unsigned char* buffer;
  uint32_t hostWord2;
  int32_t length;
};

// Null stands for the empty string.
typedef HostStringRecord* HostString;

// Maps a zero-terminated entry name to the host entry, or null.
typedef void*(VOK_CDECL* EntryResolver)(const char* name);

// One registered global method, handed to PluginRegisterMethod by address.
struct MethodDefinition {
  void* function;
  void* reserved;
  const char* declaration;
};

// Host entries, as the resolver hands them out.
typedef void(VOK_CDECL* RegisterPluginVersionFn)(int32_t version);
typedef void(VOK_CDECL* PluginRegisterMethodFn)(MethodDefinition* definition);
typedef void(VOK_CDECL* REALLockStringFn)(HostString string);
typedef void(VOK_CDECL* REALUnlockStringFn)(HostString string);
typedef HostString(VOK_CDECL* REALBuildStringFn)(const unsigned char* bytes,
                                                 int32_t count);

// The plug-in's one export.
typedef void(VOK_CDECL* REALPluginMainFn)(EntryResolver resolver);

}  // extern "C"

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(MethodDefinition) == 12);
static_assert(offsetof(MethodDefinition, function) == 0);
static_assert(offsetof(MethodDefinition, reserved) == 4);
static_assert(offsetof(MethodDefinition, declaration) == 8);
static_assert(offsetof(HostStringRecord, buffer) == 4);
static_assert(offsetof(HostStringRecord, length) == 12);
#else
static_assert(sizeof(MethodDefinition) == 24);
static_assert(offsetof(MethodDefinition, function) == 0);
static_assert(offsetof(MethodDefinition, reserved) == 8);
static_assert(offsetof(MethodDefinition, declaration) == 16);
static_assert(offsetof(HostStringRecord, buffer) == 8);
static_assert(offsetof(HostStringRecord, hostWord2) == 16);
static_assert(offsetof(HostStringRecord, length) == 20);
#endif
