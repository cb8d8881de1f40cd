/*
 * Answers one text method for one line, taking separator positions from the SeparatorHits that
 * calls share and leaving limits and statuses to the method rules. TextMethodOf picks the method;
 * FieldsOfLine and ReplaceInLine then first ask whether the lengths alone settle the result. Only
 * if they do not is BeginLine called, which has to come before hits are taken for that line.
 * Returned bytes are views into the line or into the caller's `out`, so they last no longer than
 * those do.
 */
#include "tools/vokhost/text_calls.h"

#include <algorithm>
#include <initializer_list>
#include <new>

#include "ops/method_rules.h"
#include "sjis/debug_check.h"

namespace vokhost {
namespace {

using host::ValueType;

// The four-iterator std::equal also compares the lengths, so a method with an extra or missing
// parameter does not match.
bool Shaped(const host::RegisteredMethod& method,
            std::initializer_list<ValueType> parameters, ValueType result) {
  return method.result == result &&
         std::equal(method.parameters.begin(), method.parameters.end(),
                    parameters.begin(), parameters.end());
}

}  // namespace

TextResult FieldsOfLine(TextMethod method, int32_t field, const TextLine& line,
                        const LinePlace& place, SeparatorHits* hits) {
  VOK_DCHECK(!hits->separator.empty());
  const size_t length = hits->separator.size();
  if (method == TextMethod::CountFields) {
    FieldCount counted;
    if (CountedWithoutSearch(line.text.size(), length, &counted))
      return {static_cast<int32_t>(counted.count), {}, counted.status};
    BeginLine(hits, line, place);
    size_t at = 0;
    int got = 0;
    uint64_t found = 0;
    while ((got = NextHit(hits, &at)) == 1) ++found;
    // A negative value means the search ran out of memory, so the partial count is thrown away.
    if (got < 0) return {0, {}, StrErrNoMemory};
    counted = CountedFrom(found);
    return {static_cast<int32_t>(counted.count), {}, counted.status};
  }
  VOK_DCHECK(method == TextMethod::NthField);
  // Has to stay ahead of the cast and of hit[wanted - 1] below, which need a field number of at
  // least 1.
  if (const int16_t refused = NthFieldRefusal(field, line.text.size(), length);
      refused != StrNoError)
    return {0, {}, refused};
  BeginLine(hits, line, place);
  const auto wanted = static_cast<uint64_t>(field);
  uint64_t found = 0;
  uint64_t last = 0;        // the offset of separator number `found`
  uint64_t beforeLast = 0;  // and of the one before it
  if (const uint64_t* hit = TakeHits(hits, static_cast<size_t>(wanted))) {
    // These hits count from another origin than the line, so lineStart is taken off; NextHit below
    // gives offsets in the line itself.
    const uint64_t origin = hits->lineStart;
    found = wanted;
    last = hit[wanted - 1] - origin;
    if (wanted >= 2) beforeLast = hit[wanted - 2] - origin;
  } else {
    size_t at = 0;
    int got = 0;
    // Stops at the separator that ends the field: for field 2 of "a,b,c" found is 2, last 3 and
    // beforeLast 1. In "a,b" it runs out with found 1 and last 1, and field 2 is the rest of the
    // line.
    while (found < wanted && (got = NextHit(hits, &at)) == 1) {
      beforeLast = last;
      last = at;
      ++found;
    }
    if (got < 0) return {0, {}, StrErrNoMemory};
  }
  const FieldSpan span = FieldFromSeparators(wanted, found, last, beforeLast,
                                             line.text.size(), length);
  return {0,
          span.inSource ? line.text.substr(static_cast<size_t>(span.start),
                                           static_cast<size_t>(span.length))
                        : std::string_view(),
          StrNoError};
}

TextResult ReplaceInLine(TextMethod method, std::string_view with,
                         const TextLine& line, const LinePlace& place,
                         SeparatorHits* hits, std::string* out) {
  VOK_DCHECK(!hits->separator.empty());
  const size_t length = hits->separator.size();
  int16_t status = StrNoError;
  switch (ReplaceStartOf(line.text.size(), length, &status)) {
    case ReplaceStart::NullString:
      return {0, {}, status};
    case ReplaceStart::SourceItself:
      return {0, line.text, status};
    case ReplaceStart::Search:
      break;
  }
  BeginLine(hits, line, place);
  const uint64_t most = method == TextMethod::Replace ? 1 : UINT64_MAX;
  uint64_t replaced = 0;
  size_t copied = 0;
  size_t at = 0;
  int got = 0;
  out->clear();
  try {
    // Built no further than past the longest host string, which refuses
    // the result.
    while (replaced < most && ResultFits(out->size()) &&
           (got = NextHit(hits, &at)) == 1) {
      // `copied` is where the source not yet written starts. Replacing "-" by "+" in "a-b-c"
      // writes "a+" (copied 2), then "b+" (copied 4), and the tail "c" follows after the loop.
      out->append(line.text.substr(copied, at - copied));
      out->append(with);
      copied = at + length;
      ++replaced;
    }
    if (got < 0) return {0, {}, StrErrNoMemory};
    // Nothing was written to `out`, so the line itself is the result, without a copy.
    if (replaced == 0) return {0, line.text, StrNoError};
    out->append(line.text.substr(copied));
  } catch (const std::bad_alloc&) {
    return {0, {}, StrErrNoMemory};
  }
  // Also catches a loop that stopped early for size, as `out` only grows after that.
  if (!ResultFits(out->size())) return {0, {}, StrErrNoMemory};
  return {0, *out, StrNoError};
}

// A known name with other types gives None, so the types the per-line path relies on are certain.
TextMethod TextMethodOf(const host::RegisteredMethod& method) {
  const std::string& name = method.declaration.name;
  const auto S = ValueType::String;
  const auto I = ValueType::Integer;
  if (name == "vok_CountFields" && Shaped(method, {S, S}, I))
    return TextMethod::CountFields;
  if (name == "vok_NthField" && Shaped(method, {S, S, I}, S))
    return TextMethod::NthField;
  if (name == "vok_ReplaceAll" && Shaped(method, {S, S, S}, S))
    return TextMethod::ReplaceAll;
  if (name == "vok_Replace" && Shaped(method, {S, S, S}, S))
    return TextMethod::Replace;
  return TextMethod::None;
}

}  // namespace vokhost
