/*
 * Splits a text into characters from its first byte onwards, so whether a byte is a lead or a
 * trail depends on what came before it.
 */
#include "tests/oracle/char_walk.h"

namespace model {

bool LeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool TrailByte(unsigned char b) {
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// `at` must be inside the text. A lead byte with no trail byte after it, as at the very end,
// counts as one byte.
size_t CharLength(std::string_view text, size_t at) {
  return LeadByte(static_cast<unsigned char>(text[at])) &&
                 at + 1 < text.size() &&
                 TrailByte(static_cast<unsigned char>(text[at + 1]))
             ? 2
             : 1;
}

std::vector<std::pair<size_t, size_t>> Characters(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> out;
  for (size_t i = 0; i < text.size(); i += out.back().second)
    out.emplace_back(i, CharLength(text, i));
  return out;
}

}  // namespace model
