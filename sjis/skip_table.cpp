/*
 * Both builders fill one global table, so a search must finish before another pattern's table is
 * built.
 */
#include "sjis/skip_table.h"

#include "sjis/sjis_chars.h"

uint32_t SkipTable[256];

void BuildSkipTable(const unsigned char* P, uint32_t L) {
  for (uint32_t& entry : SkipTable) entry = L;
  // Later positions overwrite earlier ones: for ABA, A goes from 2 to 0 and B gets 1.
  for (uint32_t i = 0; i < L; ++i) SkipTable[P[i]] = L - 1 - i;
}

void BuildFoldedSkipTable(const unsigned char* P, uint32_t L) {
  for (uint32_t& entry : SkipTable) entry = L;
  for (uint32_t i = 0; i < L; ++i) {
    SkipTable[AsciiUpper(P[i])] = L - 1 - i;
    SkipTable[AsciiLower(P[i])] = L - 1 - i;
  }
}
