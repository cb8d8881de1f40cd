/*
 * A deliberately simple model of separator search: it tries each candidate offset in turn and
 * copies substrings freely. RuleFor first decides from the separator and checkType how bytes are
 * compared and where a match may begin. Occurrences then walks the source once under that rule,
 * and Fields and Replaced both cut the source at the offsets it returns. Nothing is kept between
 * calls.
 */
#include "tests/support/naive_model.h"

namespace model {
namespace {

bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }
bool Trail(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
bool LeadByte(unsigned char b) { return Lead(b) && b <= 0xFC; }
bool Letter(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}
unsigned char Up(unsigned char b) {
  return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 32) : b;
}

// Characters of `s` as (offset, length) pairs.
std::vector<std::pair<size_t, size_t>> Characters(const Bytes& s) {
  // A lead byte that is last, or has no trail byte after it, counts as one byte: 83 5C 83 gives
  // (0,2), (2,1).
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const bool pair = LeadByte(b) && i + 1 < s.size() &&
                      Trail(static_cast<unsigned char>(s[i + 1]));
    out.emplace_back(i, pair ? 2 : 1);
    i += pair ? 2 : 1;
  }
  return out;
}

// Upper-cases the single-byte letters of a text read from its own start.
Bytes UpperSingles(const Bytes& s) {
  // Trail bytes in the letter range stay as they are: 61 83 61 becomes 41 83 61.
  Bytes out = s;
  for (auto [at, len] : Characters(s))
    if (len == 1)
      out[at] = static_cast<char>(Up(static_cast<unsigned char>(s[at])));
  return out;
}

bool MatchesAt(const Bytes& source, size_t at, const Bytes& sep, Rule rule) {
  if (at + sep.size() > source.size()) return false;
  const Bytes piece = source.substr(at, sep.size());
  // Folding byte by byte would also fold trail bytes, so 41 83 41 would match the separator 61 83
  // 61; this comparison keeps those two characters apart.
  if (rule.verified) return UpperSingles(piece) == UpperSingles(sep);
  for (size_t j = 0; j < sep.size(); ++j) {
    auto a = static_cast<unsigned char>(piece[j]);
    auto b = static_cast<unsigned char>(sep[j]);
    if (rule.folded ? Up(a) != Up(b) : a != b) return false;
  }
  return true;
}

}  // namespace

Rule RuleFor(const Bytes& separator, int checkType) {
  // The separator must not be empty; Occurrences returns before calling this when it is.
  const auto first = static_cast<unsigned char>(separator[0]);
  if (checkType != 0) return Rule{!Trail(first), false, false};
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
    return Rule{!leadByte && !Trail(first), false, false};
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
    if (MatchesAt(source, i, separator, rule)) {
      hits.push_back(static_cast<uint32_t>(i));
      // Hits never overlap: "--" in "-----" is found at 0 and 2.
      i += separator.size();
      continue;
    }
    if (rule.anywhere) {
      ++i;
    } else {
      // Stepping over whole characters keeps a trail byte from being matched as a character:
      // separator 5C is not found in 83 5C.
      const auto b = static_cast<unsigned char>(source[i]);
      i += (LeadByte(b) && i + 1 < source.size() &&
            Trail(static_cast<unsigned char>(source[i + 1])))
               ? 2
               : 1;
    }
  }
  return hits;
}

std::vector<Bytes> Fields(const Bytes& source, const Bytes& separator,
                          int checkType) {
  // There is one field more than there are hits, so ",a," split at "," gives "", "a" and "", and
  // an empty source gives one empty field.
  std::vector<Bytes> fields;
  size_t start = 0;
  for (uint32_t hit : Occurrences(source, separator, checkType)) {
    fields.push_back(source.substr(start, hit - start));
    start = hit + separator.size();
  }
  fields.push_back(source.substr(start));
  return fields;
}

Bytes Replaced(const Bytes& source, const Bytes& oldString,
               const Bytes& newString, int checkType, bool firstOnly) {
  Bytes out;
  size_t start = 0;
  // Hits come from the source alone, so text brought in by newString is never searched.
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
