/*
 * Keeps a line and column position in step with text as it is passed over, one column per
 * character rather than per byte. The caller hands over consecutive pieces in order, since each
 * call goes on from the place the last one left.
 */
#include "tools/vokhost/text_place.h"

#include <algorithm>

#include "include/vokstr.h"

namespace vokhost {
namespace {

uint64_t Utf8Chars(std::string_view bytes) {
  uint64_t chars = 0;
  // Continuation bytes (10xxxxxx) are not counted, so C3 A9 is one character, even when split
  // between two calls.
  for (char c : bytes) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return chars;
}

uint64_t Cp932Chars(std::string_view bytes) {
  vok_inspection report{};
  if (vok_inspect(bytes.data(), bytes.size(), &report) != VOK_OK) return 0;
  // Invalid and unassigned codes count too, so bad bytes still move the column.
  return report.ascii + report.kana + report.jis_x0208 + report.nec_row13 +
         report.nec_ibm + report.ibm + report.user_defined +
         report.single_extra + report.unassigned + report.invalid;
}

// Moves past the line feeds of `bytes`, then counts the characters after
// the last of them with `chars`.
template <typename Chars>
void Advance(TextPlace* place, std::string_view bytes, Chars&& chars) {
  // Searching bytes is sound in both encodings: 0A is never part of a multibyte character.
  const size_t last = bytes.rfind('\n');
  if (last == std::string_view::npos) {
    place->column += chars(bytes);
    return;
  }
  place->line +=
      static_cast<uint64_t>(std::count(bytes.begin(), bytes.end(), '\n'));
  place->column = 1 + chars(bytes.substr(last + 1));
}

}  // namespace

void AdvanceUtf8(TextPlace* place, std::string_view bytes) {
  Advance(place, bytes, Utf8Chars);
}

void AdvanceCp932(TextPlace* place, std::string_view bytes) {
  Advance(place, bytes, Cp932Chars);
}

std::string PlaceText(const TextPlace& place) {
  return "line " + Grouped(place.line) + ", column " + Grouped(place.column);
}

std::string Grouped(uint64_t number) {
  std::string digits = std::to_string(number);
  // Works from the right, so the offsets still to come stay valid: 1234567 becomes 1234,567, then
  // 1,234,567.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace vokhost
