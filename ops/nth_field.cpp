/*
 * Locates one field in the source without copying its bytes. Refusals are settled first; then
 * either a byte pass yields the bounds directly, or a scan yields the last two separator offsets,
 * from which the bounds are computed. Every path fills the whole record through Place.
 */
#include "ops/nth_field.h"

#include "ops/method_rules.h"
#include "sjis/scan_start.h"
#include "sjis/short_scan.h"

namespace {

void Place(FieldPlace* field, uint32_t start, uint32_t length, bool inSource,
           int16_t status) {
  field->start = start;
  field->length = length;
  field->inSource = inSource;
  field->status = status;
}

}  // namespace

void NthField(const TextSpan& source, const TextSpan& separator,
              int32_t fieldNumber, bool folds, FieldPlace* field) {
  const int16_t refused =
      NthFieldRefusal(fieldNumber, source.length, separator.length);
  // Past this check fieldNumber is at least 1, so the unsigned casts below keep its value.
  if (refused != StrNoError) return Place(field, 0, 0, true, refused);
  if (TakesShortPass(source.length, separator.length)) {
    uint32_t start = 0;
    uint32_t end = 0;
    if (!FindByteField(source.bytes, source.length,
                       ByteSeparatorOf(separator.bytes[0], folds),
                       static_cast<uint32_t>(fieldNumber), &start, &end))
      return Place(field, 0, 0, false, StrNoError);
    return Place(field, start, end - start, true, StrNoError);
  }
  SeparatorScan scan;
  if (!StartScanOf(&scan, source.bytes, source.length, separator.bytes,
                   separator.length, folds))
    return Place(field, 0, 0, true, StrErrNoMemory);

  // Stop at the requested occurrence: the rest is never searched.
  const auto wanted = static_cast<uint64_t>(fieldNumber);
  uint32_t last = 0;
  uint32_t beforeLast = 0;
  const uint64_t found = FindNthOccurrence(&scan, wanted, &last, &beforeLast);
  StopSeparatorScan(&scan);
  // With "a--b--c" cut at "--", field 2 has beforeLast 1 and last 4, giving start 3 and length 1;
  // field 3 finds only two separators and runs from 6 to the end.
  const FieldSpan span = FieldFromSeparators(wanted, found, last, beforeLast,
                                             source.length, separator.length);
  // Within the source, whose length is 32-bit.
  Place(field, static_cast<uint32_t>(span.start),
        static_cast<uint32_t>(span.length), span.inSource, StrNoError);
}
