#include "ops/count_fields.h"

#include "ops/status.h"
#include "sjis/scan_start.h"
#include "sjis/short_scan.h"

FieldCount CountFields(const TextSpan& source, const TextSpan& separator,
                       bool folds) {
  if (source.length == 0) return {0, StrErrNoSource};
  if (separator.length == 0) return {1, StrErrNoSeparator};
  if (TakesShortPass(source.length, separator.length))
    return {
        1 + CountByteOccurrences(source.bytes, source.length,
                                 ByteSeparatorOf(separator.bytes[0], folds)),
        StrNoError};
  SeparatorScan scan;
  if (!StartScanOf(&scan, source.bytes, source.length, separator.bytes,
                   separator.length, folds))
    return {0, StrErrNoMemory};
  const uint64_t found = CountOccurrences(&scan);
  StopSeparatorScan(&scan);
  // The host's count is signed 32-bit: a source of 2147483647 one-byte
  // separators has one field more than it holds. The largest count is
  // returned with the status of results past the host's limits.
  if (found >= kMaxFieldCount) return {kMaxFieldCount, StrErrNoMemory};
  return {1 + static_cast<uint32_t>(found), StrNoError};
}
