/*
 * Works out where a separator counts as found, and cuts or rebuilds the source at those places.
 * RuleFor turns the separator and the mode into a Rule, Occurrences walks the source under it, and
 * Fields and Replaced both build on its offsets, so a change in matching reaches both results
 * together.
 */
#include "tests/oracle/naive_model.h"

#include "tests/oracle/char_walk.h"
#include "tests/oracle/naive_find.h"

namespace model {
namespace {

bool Letter(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Upper-cases the single-byte letters of a text read from its own start.
Bytes UpperSingles(const Bytes& s) {
  Bytes out = s;
  for (auto [at, len] : Characters(s))
    if (len == 1)
      out[at] =
          static_cast<char>(FoldLetter(static_cast<unsigned char>(s[at])));
  return out;
}

bool AcceptedAt(const Bytes& source, size_t at, const Bytes& sep, Rule rule) {
  // With separator 41 82 61, the source bytes 41 82 41 pass this folded comparison, but the
  // verified one below refuses them, because 82 61 and 82 41 are different characters.
  if (!MatchesAt(source, at, sep, rule.folded)) return false;
  // Verified: the double-byte characters of the piece, read from its own
  // start, match exactly.
  return !rule.verified ||
         UpperSingles(source.substr(at, sep.size())) == UpperSingles(sep);
}

}  // namespace

Rule RuleFor(const Bytes& separator, int checkType) {
  const auto first = static_cast<unsigned char>(separator[0]);
  // A non-zero mode compares exactly. A first byte such as 2C is never a trail byte, so it may
  // match anywhere; 5C can be one and has to be checked at a boundary.
  if (checkType != 0) return Rule{!TrailByte(first), false, false};
  bool singleLetter = false, leadByte = false;
  bool letterTrail = false;
  for (auto [at, len] : Characters(separator)) {
    const auto b = static_cast<unsigned char>(separator[at]);
    if (LeadByte(b)) leadByte = true;
    if (len == 2 && Letter(static_cast<unsigned char>(separator[at + 1])))
      letterTrail = true;
    if (len == 1 && Letter(b)) singleLetter = true;
  }
  if (!singleLetter) {
    // Compared exactly; checked at boundaries unless the first byte can
    // never be a trail byte and no lead byte is held.
    return Rule{!leadByte && !TrailByte(first), false, false};
  }
  return Rule{false, true, letterTrail};
}

std::vector<uint32_t> Occurrences(const Bytes& source, const Bytes& separator,
                                  int checkType) {
  std::vector<uint32_t> hits;
  if (source.empty() || separator.empty()) return hits;
  const Rule rule = RuleFor(separator, checkType);
  size_t i = 0;
  while (i < source.size()) {
    if (AcceptedAt(source, i, separator, rule)) {
      hits.push_back(static_cast<uint32_t>(i));
      // Steps over the whole occurrence, so "aa" is found once in "aaa".
      i += separator.size();
      continue;
    }
    // For separator 5C in 95 5C 5C the walk goes from 0 to 2, past the 5C that ends the pair.
    i += rule.anywhere ? 1 : CharLength(source, i);
  }
  return hits;
}

std::vector<Bytes> Fields(const Bytes& source, const Bytes& separator,
                          int checkType) {
  std::vector<Bytes> fields;
  size_t start = 0;
  for (uint32_t hit : Occurrences(source, separator, checkType)) {
    fields.push_back(source.substr(start, hit - start));
    start = hit + separator.size();
  }
  // The rest is a field even when empty, so a source with no occurrence gives one field.
  fields.push_back(source.substr(start));
  return fields;
}

Bytes Replaced(const Bytes& source, const Bytes& oldString,
               const Bytes& newString, int checkType, bool firstOnly) {
  Bytes out;
  size_t start = 0;
  for (uint32_t hit : Occurrences(source, oldString, checkType)) {
    out += source.substr(start, hit - start);
    out += newString;
    start = hit + oldString.size();
    if (firstOnly) break;
  }
  out += source.substr(start);
  return out;
}

}  // namespace model
