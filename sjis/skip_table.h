// The shift table of the reference searches in sjis/search.h, which the
// tests hold the scan's kernels against. A search is valid only against the
// pattern the table was last built from.
#pragma once

#include <cstdint>

extern uint32_t SkipTable[256];

// Every entry becomes L, then each pattern byte's entry the distance from
// its last occurrence to the pattern's end (0 for the last byte).
void BuildSkipTable(const unsigned char* P, uint32_t L);

// As BuildSkipTable, with both cases of every letter given the same entry.
void BuildFoldedSkipTable(const unsigned char* P, uint32_t L);
