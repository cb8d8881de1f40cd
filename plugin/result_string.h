// The host's copy of a text operation's result, checked: a string whose
// length is not the one asked for (null for a non-empty result, an
// unresolved build entry included) is reported as out of memory.
#pragma once

#include <cstdint>

#include "plugin/host_api.h"

// REALBuildString of `count` bytes at `bytes`. When the new string's length
// (null reads as 0) differs from `count`, the status becomes -108; the
// handle is returned as it is.
HostString BuildResultString(const unsigned char* bytes, uint32_t count);
