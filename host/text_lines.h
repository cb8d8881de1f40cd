// Cutting a text into lines for vokhost --lines.
#pragma once

#include <string_view>
#include <vector>

namespace host {

struct TextLine {
  std::string_view text;    // without its line end
  std::string_view ending;  // "\n", "\r\n", or empty for a last line
};

// Lines end at LF or CR LF. A last line without a line end is a line; a
// final line end starts no further, empty line.
std::vector<TextLine> SplitLines(std::string_view text);

}  // namespace host
