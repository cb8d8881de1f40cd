/*
 * Derives the field count from the number of separators, settling empty inputs first, then using
 * either a direct pass over the bytes or a scan that is started, counted and stopped.
 */
#include "ops/count_fields.h"

#include "sjis/scan_start.h"
#include "sjis/short_scan.h"

FieldCount CountFields(const TextSpan& source, const TextSpan& separator,
                       bool folds) {
  FieldCount counted;
  // Past this check both lengths are nonzero, so separator.bytes[0] exists when the short pass
  // reads it.
  if (CountedWithoutSearch(source.length, separator.length, &counted))
    return counted;
  if (TakesShortPass(source.length, separator.length))
    return CountedFrom(
        CountByteOccurrences(source.bytes, source.length,
                             ByteSeparatorOf(separator.bytes[0], folds)));
  SeparatorScan scan;
  if (!StartScanOf(&scan, source.bytes, source.length, separator.bytes,
                   separator.length, folds))
    return {0, StrErrNoMemory};
  const uint64_t found = CountOccurrences(&scan);
  StopSeparatorScan(&scan);
  return CountedFrom(found);
}
