/*
 * Turns the tab-separated case list into BenchCase records and supplies helpers around them: comma
 * lists, file contents held in memory, a CRC-32 and an allocator setting. ReadCases reports a
 * malformed row through its error string, while InputBytes throws when a file cannot be opened.
 */
#include "bench/inputs.h"

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "host/hex_bytes.h"

#if defined(__GLIBC__)
#include <malloc.h>

#include <climits>
#endif

namespace bench {
namespace {

// An empty column in the middle is kept, but one at the end of the line is not: "a\t\tb" gives
// three parts, "a\t" gives one.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(line);
  while (std::getline(stream, part, '\t')) parts.push_back(part);
  return parts;
}

// Entry i holds the effect of the byte value i, worked out bit by bit from the reflected
// polynomial, so that Crc32 can take a whole byte per step.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

bool ReadCases(const std::string& path, std::vector<BenchCase>* cases,
               std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  std::getline(file, line);  // the header
  int lineNumber = 1;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::vector<std::string> parts = SplitTabs(line);
    BenchCase c;
    if (parts.size() != 8 || !hex::Decode(parts[5], &c.sep) ||
        !hex::Decode(parts[6], &c.with) || c.sep.empty() ||
        (parts[7] != "0" && parts[7] != "1")) {
      *error = path + ":" + std::to_string(lineNumber) + ": malformed row";
      return false;
    }
    c.input = parts[0];
    c.size = parts[1];
    c.bytes = static_cast<size_t>(std::stoull(parts[2]));
    c.path = parts[3];
    c.separator = parts[4];
    c.mode = parts[7] == "1" ? 1 : 0;
    // Rows before a malformed one are already in the caller's list when false is returned.
    cases->push_back(std::move(c));
  }
  return true;
}

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> list;
  std::istringstream stream(text);
  std::string item;
  while (std::getline(stream, item, ','))
    if (!item.empty()) list.push_back(item);
  return list;
}

// Steps over whole Shift_JIS characters: in 83 41 the second byte equals 'A' but is a trail byte,
// so that separator does not fold, while "a," does in mode 0.
bool CaseFolds(const BenchCase& c) {
  if (c.mode != 0) return false;
  const std::string& sep = c.sep;
  for (size_t i = 0; i < sep.size(); ++i) {
    const auto b = static_cast<unsigned char>(sep[i]);
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (lead && i + 1 < sep.size()) {
      ++i;  // the trail byte of a double-byte character never folds
      continue;
    }
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  }
  return false;
}

const std::string& InputBytes(const std::string& path) {
  static std::map<std::string, std::string> cache;
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::string bytes((std::istreambuf_iterator<char>(file)),
                    std::istreambuf_iterator<char>());
  return cache.emplace(path, std::move(bytes)).first->second;
}

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes)
    c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
  // Large blocks then come from the heap instead of mmap, and freed memory at its top is not
  // handed back, so repeated big results can reuse pages already mapped.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
#endif
}

}  // namespace bench
