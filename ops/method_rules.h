// The host's rules for the four text methods, in one place: the statuses
// they end with and the results that go with them, on texts of any length
// (the plug-in's are at most kMaxResultLength bytes; vokhost's per-line
// path applies the same rules to the lines it cuts itself).
#pragma once

#include <cstdint>

#include "ops/status.h"

// Longest result the host can hold: its string length, and its count of
// fields, are signed 32-bit values.
constexpr uint64_t kMaxResultLength = 2147483647u;
constexpr uint32_t kMaxFieldCount = 2147483647u;

struct FieldCount {
  // 0 for an empty source, 1 for an empty separator; at most
  // kMaxFieldCount
  uint32_t count;
  int16_t status;
};

// CountFields before any search: true with *counted for an empty source
// (no fields, status 1) or an empty separator (one field, status 2).
inline bool CountedWithoutSearch(uint64_t sourceLength,
                                 uint64_t separatorLength,
                                 FieldCount* counted) {
  if (sourceLength == 0) {
    *counted = {0, StrErrNoSource};
  } else if (separatorLength == 0) {
    *counted = {1, StrErrNoSeparator};
  } else {
    return false;
  }
  return true;
}

// The count of a source in which `found` separators were found. A source
// of 2147483647 one-byte separators has one field more than the host's
// count holds: the largest count is returned with the status of results
// past the host's limits.
inline FieldCount CountedFrom(uint64_t found) {
  if (found >= kMaxFieldCount) return {kMaxFieldCount, StrErrNoMemory};
  return {1 + static_cast<uint32_t>(found), StrNoError};
}

// NthField before any search: the status that refuses field `fieldNumber`
// of the source (the field then empty, at the source's start), or
// StrNoError when the separators must be found. A field number below 1
// comes first.
inline int16_t NthFieldRefusal(int32_t fieldNumber, uint64_t sourceLength,
                               uint64_t separatorLength) {
  if (fieldNumber < 1) return StrErrBadFieldNumber;
  if (sourceLength == 0) return StrErrNoSource;
  if (separatorLength == 0) return StrErrNoSeparator;
  return StrNoError;
}

// Field `wanted` (>= 1): `length` bytes at offset `start` of the source, or
// the empty field outside it (`inSource` false) when it has fewer fields.
struct FieldSpan {
  uint64_t start;
  uint64_t length;
  bool inSource;
};

// The field from the separators found up to it: `found` of them (at most
// `wanted`), the last at `last` and the one before it at `beforeLast`
// (each read only where it exists), in a source of `sourceLength` bytes cut
// at a separator of `separatorLength`.
inline FieldSpan FieldFromSeparators(uint64_t wanted, uint64_t found,
                                     uint64_t last, uint64_t beforeLast,
                                     uint64_t sourceLength,
                                     uint64_t separatorLength) {
  if (found == wanted) {
    const uint64_t start = wanted >= 2 ? beforeLast + separatorLength : 0;
    return {start, last - start, true};
  }
  if (found + 1 == wanted) {
    const uint64_t start = found >= 1 ? last + separatorLength : 0;
    return {start, sourceLength - start, true};
  }
  return {0, 0, false};
}

// ReplaceAll and Replace before any search: what an empty source (the
// null string, status 1) or an empty old string (the source, status 8)
// gives; Search when the occurrences must be found.
enum class ReplaceStart { Search, NullString, SourceItself };
inline ReplaceStart ReplaceStartOf(uint64_t sourceLength, uint64_t oldLength,
                                   int16_t* status) {
  if (sourceLength == 0) {
    *status = StrErrNoSource;
    return ReplaceStart::NullString;
  }
  if (oldLength == 0) {
    *status = StrErrNoOldString;
    return ReplaceStart::SourceItself;
  }
  *status = StrNoError;
  return ReplaceStart::Search;
}

// Whether a result of `length` bytes fits a host string; one that does not
// is the null string with status StrErrNoMemory.
constexpr bool ResultFits(uint64_t length) {
  return length <= kMaxResultLength;
}
