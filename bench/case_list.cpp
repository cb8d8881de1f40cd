/*
 * Reads the tab-separated case list into memory, decoding the separator and replacement from hex,
 * and decides whether a separator has a letter that can match in either case. Reading stops at the
 * first malformed row, and the cases before it stay in the caller's vector.
 */
#include "bench/case_list.h"

#include <fstream>
#include <sstream>

#include "host/argument_bytes.h"

namespace bench {
namespace {

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::string part;
  // getline yields nothing after a final tab, so a row whose last column is empty has one part
  // fewer.
  std::istringstream stream(line);
  while (std::getline(stream, part, '\t')) parts.push_back(part);
  return parts;
}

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
  // Starts at 1 for the header, and blank lines count too, so messages give the line as an editor
  // shows it.
  int lineNumber = 1;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (line.empty()) continue;
    const std::vector<std::string> parts = SplitTabs(line);
    BenchCase c;
    if (parts.size() != 7 || !host::DecodeHex(parts[5], &c.sep) ||
        !host::DecodeHex(parts[6], &c.with) || c.sep.empty()) {
      *error = path + ":" + std::to_string(lineNumber) + ": malformed row";
      return false;
    }
    c.input = parts[0];
    c.size = parts[1];
    c.bytes = std::stoull(parts[2]);
    c.path = parts[3];
    c.separator = parts[4];
    cases->push_back(std::move(c));
  }
  return true;
}

// For 83 41 the answer is false: 83 is a lead byte, so 41 is skipped although alone it is the
// letter A.
bool SeparatorFolds(const std::string& sep) {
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

}  // namespace bench
