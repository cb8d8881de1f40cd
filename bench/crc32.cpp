/*
 * Computes the checksum a byte at a time through a 256-entry table built at compile time.
 */
#include "bench/crc32.h"

#include <array>

namespace bench {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  // Starting from all ones makes leading zero bytes count; the final inversion brings empty input
  // back to 0.
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes)
    c = kTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace bench
