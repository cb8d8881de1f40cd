// A naive model of the four text operations, written for the tests
// without the library's code: it walks whole Shift_JIS characters from the
// start and compares the separator at each character boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace model {

using Bytes = std::string;

// How the model compares a separator, decided from what it holds.
struct Rule {
  bool anywhere;  // accepted at any byte, not only at character boundaries
  bool folded;    // single-byte letters match in either case
  bool verified;  // double-byte characters must match byte for byte
};

Rule RuleFor(const Bytes& separator, int checkType);

// Offsets of the accepted occurrences, leftmost first, never overlapping.
std::vector<uint32_t> Occurrences(const Bytes& source, const Bytes& separator,
                                  int checkType);

// The fields cut at the accepted occurrences (one more than occurrences).
std::vector<Bytes> Fields(const Bytes& source, const Bytes& separator,
                          int checkType);

// The source with the accepted occurrences (only the first, if firstOnly)
// replaced.
Bytes Replaced(const Bytes& source, const Bytes& oldString,
               const Bytes& newString, int checkType, bool firstOnly);

}  // namespace model
