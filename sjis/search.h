// Substring searches of the Boyer-Moore-Horspool family over SkipTable.
// Both return the offset of the leftmost occurrence of P (L >= 1 bytes)
// lying wholly inside the n bytes at `text`, or n when there is none.
#pragma once

#include <cstdint>

// Needs the table from BuildSkipTable(P); bytes match exactly.
uint32_t SearchExact(const unsigned char* text, const unsigned char* P,
                     uint32_t n, uint32_t L);

// Needs the table from BuildFoldedSkipTable(P); ASCII letters match in
// either case, every other byte exactly.
uint32_t SearchFolded(const unsigned char* text, const unsigned char* P,
                      uint32_t n, uint32_t L);
