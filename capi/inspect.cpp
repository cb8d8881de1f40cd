/*
 * Tallies a CP932 text by character class and notes where the first problems lie. A block loop,
 * where one is in use, takes the bulk and returns a character start, from which CountChars
 * finishes.
 */
#include "capi/inspect.h"

#include "capi/ascii_run.h"
#include "capi/blocks_avx2.h"
#include "capi/inspect_count.h"
#include "sjis/sjis_chars.h"

size_t CountChars(vok_inspection* r, const unsigned char* text, size_t i,
                  size_t end, size_t n) {
  while (i < end) {
    const size_t run = AsciiRun<false>(text + i, end - i, nullptr);
    r->ascii += run;
    i += run;
    while (i < end && text[i] < 0x80) {
      ++r->ascii;
      ++i;
    }
    while (i < end && text[i] >= 0x80) {
      const unsigned char b = text[i];
      if (!IsSjisLead(b)) {
        if (b >= 0xA1 && b <= 0xDF) {
          ++r->kana;
        } else {  // 0x80, 0xA0, 0xFD-0xFF
          ++r->single_extra;
          Mark(&r->first_invalid, i, n);
          Mark(&r->strict_sjis_reject, i, n);
        }
        // The bound is n, not end, so a pair may straddle end: a lead at 63 with end 64 takes
        // text[64] and returns 65.
        ++i;
      } else if (i + 1 == n || !IsSjisTrail(text[i + 1])) {
        ++r->invalid;
        Mark(&r->first_invalid, i, n);
        Mark(&r->first_undecodable, i, n);
        Mark(&r->strict_sjis_reject, i, n);
        // Only the lead is passed over: in 0x81 0x20 the space still counts as ASCII.
        ++i;
      } else {
        CountPair(r, b, text[i + 1], i, n);
        i += 2;
      }
    }
  }
  return i;
}

vok_inspection InspectCp932(const unsigned char* text, size_t n) {
  vok_inspection r{};
  // Mark writes only while a field equals n, so this must precede all counting.
  r.first_invalid = r.first_undecodable = r.first_round_trip_change =
      r.strict_sjis_reject = n;
  size_t i = 0;
#if defined(VOK_BLOCK_CLASSES)
  switch (BlockLoopsInUse()) {
#if defined(VOK_BLOCKS_AVX2)
    case 2:
      i = CountBlocksAvx2(&r, text, n);
      break;
#endif
    case 1:
      i = CountBlocks(&r, text, n);
      break;
    default:
      break;
  }
#endif
  CountChars(&r, text, i, n, n);
  return r;
}
