// The command lines of vokhost conv and vokhost check:
//   conv (--to-utf8 | --from-utf8) [-c | --replace] [FILE...]
//   check [--json] [FILE...]
// A lone - among the files is standard input, as are no files at all.
#pragma once

#include <string>
#include <vector>

namespace vokhost {

enum class Direction { None, ToUtf8, FromUtf8 };

struct ConvOptions {
  Direction direction = Direction::None;
  bool replace = false;  // -c, --replace: U+FFFD or ? for what does not convert
  bool json = false;     // check --json: one JSON object per file
  bool help = false;     // -h, --help
  std::vector<std::string> files;  // empty: standard input
};

// False with a message for a command line conv cannot use.
bool ParseConvOptions(const std::vector<std::string>& args, ConvOptions* conv,
                      std::string* error);
// Likewise for check.
bool ParseCheckOptions(const std::vector<std::string>& args, ConvOptions* check,
                       std::string* error);

std::string ConvUsage();
std::string CheckUsage();

}  // namespace vokhost
