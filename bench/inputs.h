// The benchmark inputs: the cases listed in the cases.tsv that
// bench/make_inputs.py writes (one input file, one separator and one
// comparison mode each), the files' bytes, and how the process treats the
// memory it frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct BenchCase {
  std::string input;      // name of the input text
  std::string size;       // its size label: 64K, 1M, 32M
  size_t bytes = 0;       // its exact length
  std::string path;       // the file holding it
  std::string separator;  // label of the separator
  std::string sep;        // separator bytes
  std::string with;       // replacement bytes
  int mode = 0;           // comparison mode set before every call
  int64_t fields = 0;     // the library's field count, set by the check
};

// The cases of the file at `path`; false with a message on a bad file.
bool ReadCases(const std::string& path, std::vector<BenchCase>* cases,
               std::string* error);

// The non-empty items of a comma-separated list.
std::vector<std::string> SplitList(const std::string& text);

// True when the library matches the separator's letters in either case:
// mode 0 and a single-byte ASCII letter in the separator.
bool CaseFolds(const BenchCase& c);

// The bytes of the file at `path`, read once and kept for the whole run;
// throws std::runtime_error when it cannot be read.
const std::string& InputBytes(const std::string& path);

// CRC-32 (the zlib polynomial), so that the suite and the Python peers can
// compare large results by a short value.
uint32_t Crc32(std::string_view bytes);

// Keeps freed memory in the process, as a long-running host does: every
// block comes from the heap (none is mapped on its own) and freed memory is
// reused, never handed back to the system. The figures then time the work,
// not the first touch of fresh pages after every free. It holds for every
// route alike. Does nothing outside glibc.
void KeepFreedMemory();

}  // namespace bench
