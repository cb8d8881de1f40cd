/*
 * Splits strings into fields and replaces text, returning each result with a plug-in status
 * instead of throwing or printing. Two routes give the same answers: CallTextMethod searches one
 * set of strings from scratch, while FieldsOfLine and ReplaceInLine draw on a SeparatorHits that
 * the caller keeps from line to line. Both routes share Counted and FieldAt, so limits and field
 * edges agree. Result bytes are views into the source, the ResultBlock or the caller's string, so
 * they must be used before that storage changes.
 */
#include "tools/vokhost/text_calls.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <new>

#include "include/vokstr.h"
#include "ops/status.h"
#include "sjis/debug_check.h"
#include "tools/vokhost/input_files.h"

namespace vokhost {
namespace {

using host::ValueType;

// The four-iterator form of std::equal compares lengths as well, so a method with a missing or
// extra parameter does not match.
bool Shaped(const host::RegisteredMethod& method,
            std::initializer_list<ValueType> parameters, ValueType result) {
  return method.result == result &&
         std::equal(method.parameters.begin(), method.parameters.end(),
                    parameters.begin(), parameters.end());
}

// The host's count is signed 32-bit: as many separators as it holds give
// the largest count with the status of results past the host's limits.
TextResult Counted(uint64_t found) {
  constexpr uint64_t kMost = kLongestHostString;
  // Testing before adding one keeps the sum within kMost: kMost - 1 separators still give an exact
  // count of kMost with no error.
  if (found >= kMost) return {static_cast<int32_t>(kMost), {}, StrErrNoMemory};
  return {static_cast<int32_t>(found + 1), {}, StrNoError};
}

// Field `wanted` of the source, given the number of separators found up to
// it (at most `wanted`) and the offsets of the last two.
TextResult FieldAt(std::string_view source, size_t separator, uint64_t wanted,
                   uint64_t found, uint64_t last, uint64_t beforeLast) {
  const auto piece = [&](uint64_t start, uint64_t end) {
    return TextResult{0,
                      source.substr(static_cast<size_t>(start),
                                    static_cast<size_t>(end - start)),
                      StrNoError};
  };
  // The field ends at separator number `wanted`. In "a,b,c" with wanted 2, the offsets are
  // beforeLast 1 and last 3, so the piece is [2, 3), "b". Field 1 has no separator before it and
  // starts at 0.
  if (found == wanted)
    return piece(wanted >= 2 ? beforeLast + separator : 0, last);
  // The last field has no separator after it and runs to the end of the source: wanted 3 in
  // "a,b,c" stops at found 2 with last 3, giving [4, 5), "c". With no separator at all, field 1 is
  // the whole source.
  if (found + 1 == wanted)
    return piece(found >= 1 ? last + separator : 0, source.size());
  return {0, {}, StrNoError};  // fewer fields than asked for
}

TextResult CountFields(std::string_view source, std::string_view separator,
                       unsigned flags) {
  if (source.empty()) return {0, {}, StrErrNoSource};
  if (separator.empty()) return {1, {}, StrErrNoSeparator};
  uint64_t found = 0;
  if (vok_count(source.data(), source.size(), separator.data(),
                separator.size(), flags, &found) != VOK_OK)
    return {0, {}, StrErrNoMemory};
  return Counted(found);
}

// Field `field`: the separators before it are found in batches, and none
// after the one that ends it.
TextResult NthField(std::string_view source, std::string_view separator,
                    int32_t field, unsigned flags) {
  // The order of these checks decides the status when several arguments are bad: field 0 of an
  // empty source reports the field number, not the source.
  if (field < 1) return {0, {}, StrErrBadFieldNumber};
  if (source.empty()) return {0, {}, StrErrNoSource};
  if (separator.empty()) return {0, {}, StrErrNoSeparator};
  const auto wanted = static_cast<uint64_t>(field);
  uint64_t hits[256];
  uint64_t found = 0;
  uint64_t last = 0;        // the offset of separator number `found`
  uint64_t beforeLast = 0;  // and of the one before it
  size_t from = 0;
  for (;;) {
    size_t written = 0;
    if (vok_find_all(source.data(), source.size(), separator.data(),
                     separator.size(), flags, from, hits, std::size(hits),
                     &written) != VOK_OK)
      return {0, {}, StrErrNoMemory};
    // Stopping at `wanted` leaves `last` on the separator that ends the field, even when the batch
    // holds more. Both offsets outlive the batch, so field 257 still finds its start from the last
    // hit of the first 256.
    for (size_t i = 0; i < written && found < wanted; ++i) {
      beforeLast = last;
      last = hits[i];
      ++found;
    }
    // A batch that is not full means the source has no more separators. A full one leaves that
    // open, so another search follows, which may find none.
    if (found == wanted || written < std::size(hits)) break;
    // Resuming past the whole separator, not one byte on, keeps a match from overlapping the one
    // already counted.
    from = static_cast<size_t>(last) + separator.size();
  }
  return FieldAt(source, separator.size(), wanted, found, last, beforeLast);
}

// The result block, grown by doubling (a 32-bit heap copies on every
// growth); it refuses what a host string cannot hold.
void* TakeBlock(void* context, size_t size) {
  auto& block = *static_cast<ResultBlock*>(context);
  if (size > kLongestHostString) return nullptr;
  // The null test gives even a request for 0 bytes a real block, since a null return means failure
  // here. A first request for 10000 bytes doubles 4096 to 16384.
  if (size > block.capacity || block.data == nullptr) {
    size_t capacity = block.capacity == 0 ? 4096 : block.capacity;
    while (capacity < size) capacity *= 2;
    void* grown = std::realloc(block.data, capacity);
    // A failed realloc leaves the old block allocated, and the fields still describe it, so the
    // destructor can free it.
    if (grown == nullptr) return nullptr;
    block.data = static_cast<char*>(grown);
    block.capacity = capacity;
  }
  return block.data;
}

TextResult Replace(std::string_view source, std::string_view old,
                   std::string_view with, unsigned flags, uint64_t most,
                   ResultBlock* block) {
  if (source.empty()) return {0, {}, StrErrNoSource};
  if (old.empty()) return {0, source, StrErrNoOldString};
  void* result = nullptr;
  size_t length = 0;
  uint64_t replaced = 0;
  if (vok_replace(source.data(), source.size(), old.data(), old.size(),
                  with.data(), with.size(), flags, most, &TakeBlock, block,
                  &result, &length, &replaced) != VOK_OK)
    return {0, {}, StrErrNoMemory};
  // Without a match the result is the source itself, so the caller must keep the source alive as
  // well as the block.
  if (replaced == 0) return {0, source, StrNoError};
  return {0, std::string_view(static_cast<const char*>(result), length),
          StrNoError};
}

}  // namespace

TextResult FieldsOfLine(TextMethod method, int32_t field, const TextLine& line,
                        const LinePlace& place, SeparatorHits* hits) {
  VOK_DCHECK(!hits->separator.empty());
  if (line.text.empty()) return {0, {}, StrErrNoSource};
  // This places `hits` on the current line and has to come before TakeHits or NextHit, whose
  // answers are about that line.
  BeginLine(hits, line, place);
  size_t at = 0;
  int got = 0;
  uint64_t found = 0;
  if (method == TextMethod::CountFields) {
    while ((got = NextHit(hits, &at)) == 1) ++found;
    return got < 0 ? TextResult{0, {}, StrErrNoMemory} : Counted(found);
  }
  VOK_DCHECK(method == TextMethod::NthField && field >= 1);
  const auto wanted = static_cast<uint64_t>(field);
  const size_t length = hits->separator.size();
  // The quick way, when TakeHits can hand over all `wanted` hits together. They are offsets from
  // the same origin as lineStart: with lineStart 100 and the line "ab,cd,ef", field 2 has hits 102
  // and 105, so start is 3, end is 5 and the piece is "cd".
  if (const uint64_t* hit = TakeHits(hits, static_cast<size_t>(wanted))) {
    const uint64_t origin = hits->lineStart;
    const size_t start =
        wanted >= 2 ? static_cast<size_t>(hit[wanted - 2] - origin) + length
                    : 0;
    const auto end = static_cast<size_t>(hit[wanted - 1] - origin);
    return {0, line.text.substr(start, end - start), StrNoError};
  }
  uint64_t last = 0;
  uint64_t beforeLast = 0;
  // Counting starts again from zero, which relies on a null from TakeHits having used up no hits.
  // NextHit's offsets are already relative to the line, so no origin is subtracted. Testing
  // `found` first avoids asking for a hit past the field's end.
  while (found < wanted && (got = NextHit(hits, &at)) == 1) {
    beforeLast = last;
    last = at;
    ++found;
  }
  if (got < 0) return {0, {}, StrErrNoMemory};
  return FieldAt(line.text, length, wanted, found, last, beforeLast);
}

TextResult ReplaceInLine(TextMethod method, std::string_view with,
                         const TextLine& line, const LinePlace& place,
                         SeparatorHits* hits, std::string* out) {
  VOK_DCHECK(!hits->separator.empty());
  if (line.text.empty()) return {0, {}, StrErrNoSource};
  BeginLine(hits, line, place);
  const uint64_t most = method == TextMethod::Replace ? 1 : UINT64_MAX;
  const size_t length = hits->separator.size();
  uint64_t replaced = 0;
  size_t copied = 0;
  size_t at = 0;
  int got = 0;
  out->clear();
  try {
    // A result past the longest host string is refused, as the plug-in
    // refuses it.
    while (replaced < most && out->size() <= kLongestHostString &&
           (got = NextHit(hits, &at)) == 1) {
      // `copied` is the end of the last occurrence, so this adds only the text between two
      // occurrences. For "a-b-c" with "-" replaced by "xy", the hits 1 and 3 build "axy" and then
      // "axybxy", and the append after the loop adds "c".
      out->append(line.text.substr(copied, at - copied));
      out->append(with);
      copied = at + length;
      ++replaced;
    }
    if (got < 0) return {0, {}, StrErrNoMemory};
    // `out` is empty at this point, so the line itself is returned instead of being copied.
    if (replaced == 0) return {0, line.text, StrNoError};
    out->append(line.text.substr(copied));
  } catch (const std::bad_alloc&) {
    return {0, {}, StrErrNoMemory};
  }
  // The loop tests the size only before each further hit; the last replacement or the tail can
  // still carry the result past the limit.
  if (out->size() > kLongestHostString) return {0, {}, StrErrNoMemory};
  return {0, *out, StrNoError};
}

ResultBlock::~ResultBlock() { std::free(data); }

TextMethod TextMethodOf(const host::RegisteredMethod& method) {
  const std::string& name = method.declaration.name;
  const auto S = ValueType::String;
  const auto I = ValueType::Integer;
  // Both name and types must match. A method that shares a name but not the types becomes None,
  // and RunCall then calls it through the plug-in.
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

// `strings` holds the source, then the separator or old string, then the replacement. RunTextLines
// comes here when the lines are not the source, the separator is empty or the field number is
// below 1, cases that the functions working from hits do not take.
TextResult CallTextMethod(TextMethod method, const std::string_view* strings,
                          int32_t field, unsigned flags, ResultBlock* block) {
  switch (method) {
    case TextMethod::CountFields:
      return CountFields(strings[0], strings[1], flags);
    case TextMethod::NthField:
      return NthField(strings[0], strings[1], field, flags);
    case TextMethod::ReplaceAll:
      return Replace(strings[0], strings[1], strings[2], flags, UINT64_MAX,
                     block);
    case TextMethod::Replace:
      return Replace(strings[0], strings[1], strings[2], flags, 1, block);
    case TextMethod::None:
      break;
  }
  return {};
}

}  // namespace vokhost
