// A naive model of CSV records as Python's csv.reader reads them (its
// default dialect), written for the tests without the library's code: the
// states of that reader, byte by byte, with the separators the naive
// model accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace model {

struct CsvRecord {
  std::vector<std::string> fields;  // their content
  uint64_t offset;                  // of the record's first byte
};

std::vector<CsvRecord> CsvRecords(const std::string& text,
                                  const std::string& separator, bool folded);

}  // namespace model
