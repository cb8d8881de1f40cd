#include "ops/nth_field.h"

#include "ops/status.h"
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
  if (fieldNumber < 1) return Place(field, 0, 0, true, StrErrBadFieldNumber);
  if (source.length == 0) return Place(field, 0, 0, true, StrErrNoSource);
  if (separator.length == 0) return Place(field, 0, 0, true, StrErrNoSeparator);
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
  const uint32_t L = separator.length;
  if (found == wanted) {
    const uint32_t start = wanted >= 2 ? beforeLast + L : 0;
    return Place(field, start, last - start, true, StrNoError);
  }
  if (found + 1 == wanted) {
    const uint32_t start = found >= 1 ? last + L : 0;
    return Place(field, start, source.length - start, true, StrNoError);
  }
  return Place(field, 0, 0, false, StrNoError);  // fewer fields than asked for
}
