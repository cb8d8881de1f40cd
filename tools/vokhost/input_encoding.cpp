#include "tools/vokhost/input_encoding.h"

#include <cstddef>
#include <cstdint>

#include "include/vokstr.h"

namespace vokhost {
namespace {

// The length of the well-formed UTF-8 sequence at bytes[at] (a byte from
// 0x80 up), or 0.
size_t SequenceLength(std::string_view bytes, size_t at) {
  const auto byte = [&](size_t i) {
    return static_cast<uint8_t>(bytes[at + i]);
  };
  const uint8_t lead = byte(0);
  size_t length = 0;
  uint8_t low = 0x80;  // the range of the second byte
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // at most U+10FFFF
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

bool LooksLikeUtf8(std::string_view block, bool whole) {
  if (!whole) block = block.substr(0, block.rfind('\n') + 1);
  size_t sequences = 0;
  size_t longSequences = 0;
  for (size_t at = 0; at < block.size();) {
    if (static_cast<uint8_t>(block[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = SequenceLength(block, at);
    if (length == 0) return false;
    ++sequences;
    if (length >= 3) ++longSequences;
    at += length;
  }
  if (longSequences >= 3) return true;
  size_t invalid = 0;
  return sequences > 0 &&
         (vok_validate(block.data(), block.size(), &invalid) != VOK_OK ||
          invalid != block.size());
}

}  // namespace vokhost
