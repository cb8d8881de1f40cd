/*
 * Finds a pattern by comparing it at one start after another, folding both sides byte by byte when
 * asked, with no regard to character boundaries.
 */
#include "tests/oracle/naive_find.h"

namespace model {

unsigned char FoldLetter(unsigned char b) {
  return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - 32) : b;
}

bool MatchesAt(std::string_view text, size_t at, std::string_view pattern,
               bool folded) {
  // Tests `at` first, because text.size() - at is unsigned and would wrap to a huge number past
  // the end.
  if (at > text.size() || pattern.size() > text.size() - at) return false;
  for (size_t j = 0; j < pattern.size(); ++j) {
    auto a = static_cast<unsigned char>(text[at + j]);
    auto b = static_cast<unsigned char>(pattern[j]);
    if (folded ? FoldLetter(a) != FoldLetter(b) : a != b) return false;
  }
  return true;
}

size_t NaiveFind(std::string_view text, std::string_view pattern, bool folded,
                 size_t from) {
  for (size_t i = from; i < text.size(); ++i)
    if (MatchesAt(text, i, pattern, folded)) return i;
  return text.size();
}

}  // namespace model
