// The reference walk over Shift_JIS characters from a text's start: a lead
// byte (81-9F, E0-FC) followed by a trail byte (40-7E, 80-FC) is one
// character of two bytes, every other byte one of one byte.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace model {

bool LeadByte(unsigned char b);
bool TrailByte(unsigned char b);

// The length (1 or 2) of the character that starts at text[at].
size_t CharLength(std::string_view text, size_t at);

// Characters of `text` as (offset, length) pairs.
std::vector<std::pair<size_t, size_t>> Characters(std::string_view text);

}  // namespace model
