// The one shift table of the searches, shared by every operation. A search
// is valid only against the pattern the table was last built from.
#pragma once

#include <cstdint>

#include "plugin/host_api.h"

extern uint32_t SkipTable[256];

// Every entry becomes L, then each pattern byte's entry the distance from
// its last occurrence to the pattern's end (0 for the last byte).
void BuildSkipTable(const unsigned char* P, uint32_t L);
void BuildSkipTable(HostString pattern);

// As BuildSkipTable, with both cases of every letter given the same entry.
void BuildFoldedSkipTable(const unsigned char* P, uint32_t L);
void BuildFoldedSkipTable(HostString pattern);
