#include "capi/inspect.h"

#include "capi/ascii_run.h"
#include "capi/cp932_tables.h"
#include "sjis/sjis_chars.h"

namespace {

// Sets *first to `at` unless an earlier offset is there (n means none).
void Mark(uint64_t* first, uint64_t at, size_t n) {
  if (*first == n) *first = at;
}

// The count a lead byte's assigned pairs go to.
uint64_t* PairClass(vok_inspection* r, unsigned char lead) {
  if (lead == 0x87) return &r->nec_row13;
  if (lead == 0xED || lead == 0xEE) return &r->nec_ibm;
  if (lead >= 0xFA) return &r->ibm;
  if (lead >= 0xF0) return &r->user_defined;
  return &r->jis_x0208;
}

}  // namespace

vok_inspection InspectCp932(const unsigned char* text, size_t n) {
  vok_inspection r{};
  r.first_invalid = r.first_undecodable = r.first_round_trip_change =
      r.strict_sjis_reject = n;
  size_t i = 0;
  while (i < n) {
    const size_t run = AsciiRun<false>(text + i, n - i, nullptr);
    r.ascii += run;
    i += run;
    while (i < n && text[i] < 0x80) {
      ++r.ascii;
      ++i;
    }
    while (i < n && text[i] >= 0x80) {
      const unsigned char b = text[i];
      if (!IsSjisLead(b)) {
        if (b >= 0xA1 && b <= 0xDF) {
          ++r.kana;
        } else {  // 0x80, 0xA0, 0xFD-0xFF
          ++r.single_extra;
          Mark(&r.first_invalid, i, n);
          Mark(&r.strict_sjis_reject, i, n);
        }
        ++i;
        continue;
      }
      if (i + 1 == n || !IsSjisTrail(text[i + 1])) {
        ++r.invalid;
        Mark(&r.first_invalid, i, n);
        Mark(&r.first_undecodable, i, n);
        Mark(&r.strict_sjis_reject, i, n);
        ++i;
        continue;
      }
      const unsigned index = Cp932PairIndex(b, text[i + 1]);
      if (kCp932Pairs[index] == 0) {
        ++r.unassigned;
        Mark(&r.first_undecodable, i, n);
        Mark(&r.strict_sjis_reject, i, n);
      } else {
        ++*PairClass(&r, b);
        if (!Cp932Bit(kCp932JisBits, index)) Mark(&r.strict_sjis_reject, i, n);
        if (Cp932Bit(kCp932ChangeBits, index)) {
          ++r.round_trip_changes;
          Mark(&r.first_round_trip_change, i, n);
        }
      }
      i += 2;
    }
  }
  return r;
}
