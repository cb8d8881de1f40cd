// The field list of vokhost cut: field numbers and ranges as cut takes
// them (1,3  2-4  3-  -2), counted from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokhost {

// The highest field number a list may name: the host's field numbers are
// 32-bit, and no line has more fields.
inline constexpr uint32_t kLastFieldNumber = 2147483647;

struct FieldRange {
  uint32_t first = 1;
  uint32_t last = kLastFieldNumber;  // "3-" runs to the last field
};

struct FieldList {
  std::vector<FieldRange>
      ranges;               // ascending, neither touching nor overlapping
  bool complement = false;  // select the fields the ranges do not name
};

// False with a message for a list cut would refuse: empty items, field 0,
// decreasing ranges, numbers past kLastFieldNumber, other characters.
bool ParseFieldList(std::string_view text, FieldList* list, std::string* error);

// A field list whose items may also be names in a header: `names` is the
// list as typed, `bytes` the same list in Shift_JIS (commas are never trail
// bytes, so both have the same items); an item that is no number or range
// is the number of the first of `header`'s fields equal to it. False with
// a message for a name the header lacks or a list cut would refuse.
bool ResolveFieldList(std::string_view names, std::string_view bytes,
                      const std::vector<std::string>& header, FieldList* list,
                      std::string* error);

// Whether the list selects field `field` (from 1).
bool SelectsField(const FieldList& list, uint32_t field);

// The fields the list selects as one run of neighbours (2-4, 3-, or the
// complement of 1 or of 4-), when they are one.
std::optional<FieldRange> SingleRun(const FieldList& list);

}  // namespace vokhost
