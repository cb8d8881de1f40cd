// The command line of vokhost grep, the lines (or CSV records) that hold a
// fixed string:
//   grep [-i] [-v] [-c] [-d SEP] [-f FIELD] [--header] [--csv] [-z]
//        PATTERN [FILE...]
// PATTERN and SEP take vokhost's String forms (text, t:TEXT, x:HEX, @FILE);
// FIELD is a number from 1 or, with --header, a name in the header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vokhost {

struct GrepOptions {
  std::string pattern;           // Shift_JIS bytes; empty matches every line
  std::string separator = "\t";  // for -f and --csv, never empty
  uint32_t field = 0;            // -f N: look in field N only (0: the line)
  std::string fieldName;         // -f NAME with --header, in Shift_JIS
  std::string fieldNameText;     // and as given
  bool header = false;           // --header: the first line names the fields
  bool csv = false;              // --csv: records as CSV quoting reads them
  bool fold = false;             // -i: ASCII letters in either case
  bool invert = false;           // -v: the lines without the pattern
  bool count = false;            // -c: how many lines, not the lines
  bool zeroTerminated = false;   // -z: lines end at NUL
  bool help = false;
  std::vector<std::string> files;  // empty: standard input; "-" is it too
};

// False with a message for a command line grep cannot use.
bool ParseGrepOptions(const std::vector<std::string>& args, GrepOptions* grep,
                      std::string* error);

std::string GrepUsage();

}  // namespace vokhost
