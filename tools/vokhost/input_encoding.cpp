/*
 * Counts the well-formed UTF-8 sequences of a block, gives up at the first malformed one, and asks
 * vok_validate only when the counts do not decide.
 */
#include "tools/vokhost/input_encoding.h"

#include <cstddef>
#include <cstdint>

#include "include/vokstr.h"
#include "tools/vokhost/terminal_encoding.h"

namespace vokhost {

bool LooksLikeUtf8(std::string_view block, bool whole) {
  // A partial block may stop inside a character. Without a line feed, npos + 1 is 0 and the empty
  // block yields false.
  if (!whole) block = block.substr(0, block.rfind('\n') + 1);
  size_t sequences = 0;
  size_t longSequences = 0;
  for (size_t at = 0; at < block.size();) {
    if (static_cast<uint8_t>(block[at]) < 0x80) {
      ++at;
      continue;
    }
    const size_t length = Utf8CharLength(block, at);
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
