// The four text operations written once over any substring search: the
// peers differ only in how they find the next occurrence. Occurrences are
// taken leftmost first and never overlap, as the library takes them.
// `find(text, sep, from)` returns the offset of the next occurrence at or
// after `from`, or npos.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bench {

template <typename CharT, typename Find>
int64_t CountFieldsWith(std::basic_string_view<CharT> text,
                        std::basic_string_view<CharT> sep, Find find) {
  int64_t count = 1;
  size_t from = 0;
  for (;;) {
    const size_t hit = find(text, sep, from);
    if (hit == std::basic_string_view<CharT>::npos) return count;
    ++count;
    from = hit + sep.size();
  }
}

// Field `number` (from 1); empty when there are fewer fields.
template <typename CharT, typename Find>
std::basic_string_view<CharT> NthFieldWith(std::basic_string_view<CharT> text,
                                           std::basic_string_view<CharT> sep,
                                           int64_t number, Find find) {
  constexpr size_t npos = std::basic_string_view<CharT>::npos;
  size_t start = 0;
  for (int64_t field = 1; field < number; ++field) {
    const size_t hit = find(text, sep, start);
    if (hit == npos) return {};
    start = hit + sep.size();
  }
  const size_t end = find(text, sep, start);
  return text.substr(start, end == npos ? npos : end - start);
}

// Searches `searched` and copies from `text`, which has the same length:
// a route that folds case searches a folded copy.
template <typename CharT, typename Find>
std::basic_string<CharT> ReplaceWith(std::basic_string_view<CharT> text,
                                     std::basic_string_view<CharT> searched,
                                     std::basic_string_view<CharT> sep,
                                     std::basic_string_view<CharT> with,
                                     bool firstOnly, Find find) {
  std::basic_string<CharT> out;
  out.reserve(text.size());
  size_t copied = 0;
  for (;;) {
    const size_t hit = find(searched, sep, copied);
    if (hit == std::basic_string_view<CharT>::npos) break;
    out.append(text.substr(copied, hit - copied));
    out.append(with);
    copied = hit + sep.size();
    if (firstOnly) break;
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace bench
