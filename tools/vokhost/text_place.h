// Where a byte of a long input lies, for the messages of conv and check:
// its line and its column in characters, kept up to date block by block
// so that nothing before the block need be held.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vokhost {

struct TextPlace {
  uint64_t line = 1;
  uint64_t column = 1;  // in characters
};

// Moves past `bytes` of UTF-8, each byte that is no continuation byte
// starting a character.
void AdvanceUtf8(TextPlace* place, std::string_view bytes);

// Moves past `bytes` of CP932, which start at a character, each character
// as vok_inspect reads them (a byte that starts none counts as one).
void AdvanceCp932(TextPlace* place, std::string_view bytes);

// "line 7, column 12"
std::string PlaceText(const TextPlace& place);

// 1234567 as "1,234,567".
std::string Grouped(uint64_t number);

}  // namespace vokhost
