// The C library's CSV reader over one text, read in blocks of a chosen
// size, and held against the naive model: the records and their fields
// (content, and as they stand), where each begins, and the exact record
// start of every cut. Shared by the C library's tests and the
// differential fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace csv_check {

// A record given, or one refused for the limit (tooLong, no fields).
struct Record {
  std::vector<std::string> fields;
  uint64_t line = 0;
  uint64_t offset = 0;
  bool tooLong = false;
  bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r);

// The text read in blocks of `block` bytes (0: all at once), each block in
// a buffer of its own that is overwritten once the reader is done with it,
// so that a record pointing into an old block shows. *status: the first
// status other than VOK_OK and VOK_ERR_RECORD_TOO_LONG (VOK_OK if none).
std::vector<Record> Read(const std::string& text, const std::string& sep,
                         unsigned flags, size_t block, size_t limit,
                         int* status);

// Empty when every answer agrees with the model; else what differed.
std::string Fault(const std::string& text, const std::string& sep, bool folded);

}  // namespace csv_check
