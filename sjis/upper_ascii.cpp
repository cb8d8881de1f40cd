// Upper-casing of single-byte letters, leaving double-byte characters as
// they are.
#include "sjis/sjis_chars.h"

void UpperAsciiSjis(unsigned char* buf, uint32_t len) {
  uint32_t i = 0;
  while (i < len) {
    if (IsSjisLead(buf[i])) {
      // A double-byte character is skipped whole; a lone lead byte stays
      // and the next byte is examined on its own.
      i += (i + 1 < len && IsSjisTrail(buf[i + 1])) ? 2 : 1;
    } else {
      buf[i] = AsciiUpper(buf[i]);
      ++i;
    }
  }
}
