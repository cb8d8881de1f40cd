// The C library's conversion of one text, both ways, held against plain
// reference conversions written here from the tables (byte by byte, as
// Python's codec reads CP932; UTF-8 read with its maximal subparts): the
// output and every bad report under both policies, in one call and with
// the text cut at two points and little output room; a decode, encode
// and decode again that gives the same characters; the inspection's counts
// against the reading they describe. Shared by the C library's tests and
// the differential fuzz target.
#pragma once

#include <cstdint>
#include <string>

namespace conversion_check {

// Empty when every answer agrees; else what differed. `seed` picks the
// cut points and the output room.
std::string Fault(const std::string& text, uint32_t seed);

}  // namespace conversion_check
