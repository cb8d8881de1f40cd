// The command line of vokhost cut, with the options cut has for fields:
//   cut [-d SEP] -f LIST [--output-delimiter TEXT] [-s] [--complement]
//       [-z] [--csv [--unquote]] [--header] [-j N] [FILE...]
// SEP and TEXT take vokhost's String forms (text, t:TEXT, x:HEX, @FILE);
// a lone - there is a hyphen, and among the files standard input.
#pragma once

#include <string>
#include <vector>

#include "tools/vokhost/field_list.h"

namespace vokhost {

struct CutOptions {
  std::string separator = "\t";  // Shift_JIS bytes, never empty
  FieldList fields;
  bool hasOutputDelimiter = false;
  std::string outputDelimiter;  // with hasOutputDelimiter
  bool onlyDelimited = false;   // -s: leave out lines without a separator
  bool zeroTerminated = false;  // -z: lines end at NUL
  bool csv = false;             // --csv: separators in double quotes do not cut
  bool unquote = false;         // --unquote: write the fields' content
  bool help = false;            // -h, --help: print the cut's help
  // --header: the first line (record) of each input names the fields, and
  // -f may name them: the list as typed and in Shift_JIS.
  bool header = false;
  std::string fieldNames;
  std::string fieldNameBytes;
  // -j N: threads for one regular file; 0 for the processor count, 1 the
  // sequential path.
  unsigned jobs = 0;
  // --record-limit N: the longest CSV record in bytes (0: the library's
  // default).
  size_t recordLimit = 0;
  std::vector<std::string> files;  // empty: standard input; "-" is it too
};

// False with a message for a command line cut cannot use.
bool ParseCutOptions(const std::vector<std::string>& args, CutOptions* cut,
                     std::string* error);

}  // namespace vokhost
