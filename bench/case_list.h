// The benchmark cases: one input file and one separator each, as listed in
// the cases.tsv that bench/make_inputs.py writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct BenchCase {
  std::string input;      // name of the input text
  std::string size;       // its size label: 64K, 1M, 16M, 64M
  size_t bytes = 0;       // its exact length
  std::string path;       // the file holding it
  std::string separator;  // label of the separator
  std::string sep;        // separator bytes
  std::string with;       // replacement bytes
  int64_t fields = 0;     // the library's field count, set by the check
};

// The cases of the file at `path`; false with a message on a bad file.
bool ReadCases(const std::string& path, std::vector<BenchCase>* cases,
               std::string* error);

// True when the separator holds a single-byte ASCII letter, which the
// library matches in either case under comparison mode 0.
bool SeparatorFolds(const std::string& sep);

}  // namespace bench
