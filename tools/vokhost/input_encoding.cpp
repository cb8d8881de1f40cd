/*
 * Guesses from the start of an input whether it is UTF-8 or UTF-16 instead of Shift_JIS.
 * TakeFirstBlock gathers reads until the block is complete and then asks OtherEncodingOf once,
 * which tries UTF-16 before UTF-8. An empty answer means either no verdict yet or nothing to warn
 * about.
 */
#include "tools/vokhost/input_encoding.h"

#include <cstddef>
#include <cstdint>

#include "include/vokstr.h"
#include "tools/vokhost/terminal_encoding.h"

namespace vokhost {

bool LooksLikeUtf8(std::string_view block, bool whole) {
  // Drops an unfinished last line, whose final character may be cut in two. Without any line feed,
  // npos + 1 is 0 and the block becomes empty, which gives false.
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

bool LooksLikeUtf16(std::string_view block, bool nulLines) {
  if (block.starts_with("\xFF\xFE") || block.starts_with("\xFE\xFF"))
    return true;
  if (nulLines) return false;
  size_t nuls[2] = {0, 0};  // at even offsets, at odd ones
  for (size_t at = 0; at < block.size(); ++at)
    if (block[at] == '\0') ++nuls[at % 2];
  const size_t pairs = block.size() / 2;
  // The letters AB and a line feed in little-endian UTF-16 have three NULs, all at odd offsets, in
  // three pairs: 3 * 8 >= 3, so the answer is true.
  for (int parity = 0; parity < 2; ++parity)
    if (nuls[1 - parity] == 0 && nuls[parity] >= 2 && nuls[parity] * 8 >= pairs)
      return true;
  return false;
}

std::string_view OtherEncodingOf(std::string_view block, bool whole,
                                 bool nulLines) {
  if (LooksLikeUtf16(block, nulLines)) return "UTF-16";
  if (LooksLikeUtf8(block, whole)) return "UTF-8";
  return {};
}

std::string_view TakeFirstBlock(FirstBlock* first, std::string_view more,
                                bool atEnd, bool nulLines) {
  constexpr size_t kBlock = size_t{64} << 10;
  if (first->decided) return {};
  std::string& bytes = first->bytes;
  // While undecided, bytes holds at most kBlock bytes, so the subtraction cannot wrap. The one
  // byte beyond the block shows that the input goes on, and whole is then false.
  bytes.append(more.substr(0, kBlock + 1 - bytes.size()));
  if (!atEnd && bytes.size() <= kBlock) return {};
  first->decided = true;
  const std::string_view block(bytes);
  const std::string_view other = OtherEncodingOf(
      block.substr(0, kBlock), bytes.size() <= kBlock, nulLines);
  bytes = std::string();  // the memory goes back at once
  return other;
}

std::string ConversionFrom(std::string_view encoding, std::string_view to) {
  return "iconv -f " + std::string(encoding) + " -t " + std::string(to);
}

}  // namespace vokhost
