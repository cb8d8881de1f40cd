#include "ops/count_fields.h"

#include "ops/scan_start.h"
#include "ops/status.h"

FieldCount CountFields(TextSpan source, TextSpan separator, int16_t checkType) {
  if (source.length == 0) return {0, StrErrNoSource};
  if (separator.length == 0) return {1, StrErrNoSeparator};
  SeparatorScan scan;
  if (!StartScanOf(&scan, source, separator, checkType))
    return {0, StrErrNoMemory};
  const uint64_t found = CountOccurrences(&scan);
  StopSeparatorScan(&scan);
  return {1 + static_cast<uint32_t>(found), StrNoError};
}
