/*
 * Tells 32-bit from 64-bit PE files by following the header chain on disk, without loading the
 * file. Any failed step gives 0.
 */
#include "host/pe_width.h"

#include <cstdint>
#include <cstdio>

namespace host {
namespace {

constexpr uint16_t kMachineX86 = 0x014C;
constexpr uint16_t kMachineX64 = 0x8664;

uint32_t LittleEndian(const unsigned char* bytes, int count) {
  uint32_t value = 0;
  // Starts from the last byte, the most significant: 64 86 gives 0x86, then 0x8664.
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

}  // namespace

int PeWidth(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  // "MZ", the PE header's offset at 0x3C, then "PE\0\0" and the machine.
  unsigned char dos[64] = {};
  unsigned char pe[6] = {};
  bool read = std::fread(dos, 1, sizeof dos, file) == sizeof dos &&
              dos[0] == 'M' && dos[1] == 'Z';
  // Runs only after a complete DOS header, since the seek offset comes from it; the machine is the
  // two bytes after the signature.
  if (read)
    read = std::fseek(file, static_cast<long>(LittleEndian(dos + 0x3C, 4)),
                      SEEK_SET) == 0 &&
           std::fread(pe, 1, sizeof pe, file) == sizeof pe && pe[0] == 'P' &&
           pe[1] == 'E' && pe[2] == 0 && pe[3] == 0;
  std::fclose(file);
  if (!read) return 0;
  switch (LittleEndian(pe + 4, 2)) {
    case kMachineX86:
      return 32;
    case kMachineX64:
      return 64;
    default:
      return 0;
  }
}

}  // namespace host
