/*
 * Cuts text into lines as views into the caller's buffer, which must outlive them; "a\r\nb" gives
 * "a" with "\r\n", then "b" with no ending.
 */
#include "host/text_lines.h"

namespace host {

std::vector<TextLine> SplitLines(std::string_view text) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t newline = text.find('\n', start);
    if (newline == std::string_view::npos) {
      lines.push_back({text.substr(start), {}});
      break;
    }
    size_t end = newline;
    // The test against start keeps an empty line from looking back before its own beginning.
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back(
        {text.substr(start, end - start), text.substr(end, newline + 1 - end)});
    start = newline + 1;
  }
  return lines;
}

}  // namespace host
