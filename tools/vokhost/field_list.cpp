/*
 * Turns a typed field list such as 1,3 or 2-4 into sorted, merged ranges and answers questions
 * about them. Items are parsed into a scratch vector, and the caller's ranges are replaced once
 * the whole text has been read without error. Names are handled by rewriting the list with header
 * positions and passing that to the number parser, so both forms end in the same merged ranges.
 * SelectsField and SingleRun work on those ranges together with complement, which parsing leaves
 * as the caller set it.
 */
#include "tools/vokhost/field_list.h"

#include <algorithm>

namespace vokhost {
namespace {

// A field number: digits only, from 1 to kLastFieldNumber.
bool ParseFieldNumber(std::string_view digits, uint32_t* number,
                      std::string* error) {
  if (digits.empty() ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    *error = "'" + std::string(digits) + "' is not a field number";
    return false;
  }
  uint64_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so value stays far below the 64-bit limit however many digits
    // follow. Leading zeros pass: 007 is field 7.
    if (value > kLastFieldNumber) {
      *error = "field number " + std::string(digits) + " is past " +
               std::to_string(kLastFieldNumber);
      return false;
    }
  }
  if (value == 0) {
    *error = "fields are numbered from 1";
    return false;
  }
  *number = static_cast<uint32_t>(value);
  return true;
}

bool ParseItem(std::string_view item, FieldRange* range, std::string* error) {
  const size_t dash = item.find('-');
  if (dash == std::string_view::npos) {
    if (!ParseFieldNumber(item, &range->first, error)) return false;
    range->last = range->first;
    return true;
  }
  const std::string_view from = item.substr(0, dash);
  const std::string_view to = item.substr(dash + 1);
  if (from.empty() && to.empty()) {
    *error = "'-' names no field";
    return false;
  }
  // An open side keeps its default: -2 gives 1 to 2, and 3- gives 3 to kLastFieldNumber. A second
  // dash falls into the right side, so 1-2-3 fails there because 2-3 is no field number.
  range->first = 1;
  range->last = kLastFieldNumber;
  if (!from.empty() && !ParseFieldNumber(from, &range->first, error))
    return false;
  if (!to.empty() && !ParseFieldNumber(to, &range->last, error)) return false;
  if (range->last < range->first) {
    *error = "'" + std::string(item) + "' is a decreasing range";
    return false;
  }
  return true;
}

}  // namespace

bool ParseFieldList(std::string_view text, FieldList* list,
                    std::string* error) {
  std::vector<FieldRange> ranges;
  for (size_t start = 0;;) {
    // Without a further comma the item runs to the end of the text; a trailing comma leaves an
    // empty last item, which ParseItem refuses.
    const size_t comma = std::min(text.find(',', start), text.size());
    FieldRange range;
    if (!ParseItem(text.substr(start, comma - start), &range, error)) {
      *error = "field list '" + std::string(text) + "': " + *error;
      return false;
    }
    ranges.push_back(range);
    if (comma == text.size()) break;
    start = comma + 1;
  }
  // In order of the line, each field once, as cut writes them.
  std::sort(ranges.begin(), ranges.end(),
            [](const FieldRange& a, const FieldRange& b) {
              return a.first < b.first;
            });
  list->ranges.clear();
  for (const FieldRange& range : ranges) {
    // first is at least 1, so the subtraction cannot wrap. Neighbours merge as well as overlaps:
    // 5,1-3,2-4 sorts to 1-3, 2-4, 5 and ends as 1-5.
    if (!list->ranges.empty() && range.first - 1 <= list->ranges.back().last) {
      list->ranges.back().last = std::max(list->ranges.back().last, range.last);
    } else {
      list->ranges.push_back(range);
    }
  }
  return true;
}

bool ResolveFieldList(std::string_view names, std::string_view bytes,
                      const std::vector<std::string>& header, FieldList* list,
                      std::string* error) {
  std::string numbers;
  for (size_t start = 0, at = 0;;) {
    const size_t comma = std::min(bytes.find(',', start), bytes.size());
    const size_t named = std::min(names.find(',', at), names.size());
    const std::string_view item = bytes.substr(start, comma - start);
    FieldRange range;
    std::string ignored;
    if (!numbers.empty()) numbers += ',';
    // A number or range wins over a header field of the same name. With the header id, name, age
    // the list age,1 becomes 3,1. An item such as 5-3 fails here and is then looked up as a name.
    if (ParseItem(item, &range, &ignored)) {
      numbers += item;
    } else {
      const auto found = std::find(header.begin(), header.end(), item);
      if (found == header.end()) {
        *error = "no field named '" +
                 std::string(names.substr(at, named - at)) + "' in the header";
        return false;
      }
      numbers += std::to_string(found - header.begin() + 1);
    }
    if (comma == bytes.size()) break;
    start = comma + 1;
    at = named + 1;
  }
  return ParseFieldList(numbers, list, error);
}

bool SelectsField(const FieldList& list, uint32_t field) {
  bool named = false;
  for (const FieldRange& range : list.ranges)
    named = named || (field >= range.first && field <= range.last);
  return named != list.complement;
}

std::optional<FieldRange> SingleRun(const FieldList& list) {
  if (list.ranges.size() != 1) return std::nullopt;
  const FieldRange& named = list.ranges[0];
  if (!list.complement) return named;
  // Only a range that touches one end leaves a single run. The complement of 2-4 is two runs and
  // that of 1- is empty, so both give nullopt.
  if (named.first == 1 && named.last < kLastFieldNumber)
    return FieldRange{named.last + 1, kLastFieldNumber};
  if (named.first > 1 && named.last == kLastFieldNumber)
    return FieldRange{1, named.first - 1};
  return std::nullopt;
}

}  // namespace vokhost
