// The tests' own substring search, byte by byte from every start, with its
// own letter folding: only a-z and A-Z fold, every other byte compares
// exactly. Written without the library's code.
#pragma once

#include <cstddef>
#include <string_view>

namespace model {

// b with a-z upper-cased.
unsigned char FoldLetter(unsigned char b);

// Whether `pattern` stands at text[at...] (wholly inside the text).
bool MatchesAt(std::string_view text, size_t at, std::string_view pattern,
               bool folded);

// The leftmost occurrence of a non-empty `pattern` at or after `from`, or
// text.size() when there is none.
size_t NaiveFind(std::string_view text, std::string_view pattern, bool folded,
                 size_t from = 0);

}  // namespace model
