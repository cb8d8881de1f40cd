#include "tools/vokhost/conv_options.h"

#include "tools/vokhost/terminal_encoding.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {
namespace {

// Reads `args` into `options`: files, and the options `take` knows (true
// when it took args[i]). False with a message for any other option.
template <typename Take>
bool ParseFiles(const std::vector<std::string>& args, const char* command,
                ConvOptions* options, std::string* error, Take&& take) {
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      options->files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      options->help = true;
      return true;
    } else if (!take(arg)) {
      *error = std::string(command) + ": " +
               (IsVokhostOption(arg)
                    ? "vokhost's own options come before the command, as in "
                      "vokhost " +
                          arg + " " + command + " ..."
                    : "unknown option '" + Shown(arg) + "'");
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseConvOptions(const std::vector<std::string>& args, ConvOptions* conv,
                      std::string* error) {
  bool twice = false;
  const bool parsed =
      ParseFiles(args, "conv", conv, error, [&](const std::string& arg) {
        const Direction direction = arg == "--to-utf8"     ? Direction::ToUtf8
                                    : arg == "--from-utf8" ? Direction::FromUtf8
                                                           : Direction::None;
        if (direction != Direction::None) {
          twice |= conv->direction != Direction::None &&
                   conv->direction != direction;
          conv->direction = direction;
          return true;
        }
        if (arg != "-c" && arg != "--replace") return false;
        conv->replace = true;
        return true;
      });
  if (!parsed || conv->help) return parsed;
  if (twice) {
    *error = "conv: --to-utf8 and --from-utf8 exclude each other";
    return false;
  }
  if (conv->direction == Direction::None) {
    *error = "conv: --to-utf8 or --from-utf8 is needed";
    return false;
  }
  return true;
}

bool ParseCheckOptions(const std::vector<std::string>& args, ConvOptions* check,
                       std::string* error) {
  return ParseFiles(args, "check", check, error, [&](const std::string& arg) {
    if (arg != "--json") return false;
    check->json = true;
    return true;
  });
}

std::string ConvUsage() {
  return R"(Usage: vokhost conv (--to-utf8 | --from-utf8) [-c] [FILE...]

Converts the FILEs (or standard input; - is standard input) between
Shift_JIS (CP932, as Windows reads it) and UTF-8, and writes the result to
standard output, block by block in bounded memory: a character cut between
two blocks or two reads converts as a whole.

  --to-utf8      CP932 to UTF-8
  --from-utf8    UTF-8 to CP932 (of characters with two CP932 codes, the
                 one Windows writes)
  -c, --replace  write U+FFFD (to UTF-8) or ? (to CP932) for bytes that do
                 not convert, and go on (iconv's -c leaves them out)
  -h, --help     show this help

Without -c, the first bytes that do not convert stop the conversion: what
came before them is written, and a message names the file, the line, the
column (in characters), the byte offset from 0 and the bytes themselves.
Exit status: 0 when everything converted, 1 when something did not (or
was replaced), 2 for a usage error or a file that cannot be opened, 3 when
reading or writing failed.
)";
}

std::string CheckUsage() {
  return R"(Usage: vokhost check [--json] [FILE...]

Reads each FILE (or standard input; - is standard input) as Shift_JIS
(CP932) and writes one line about it: whether every byte belongs to a
character (else where the first that does not is), how many characters of
the extensions it holds (NEC row 13, IBM extensions, user-defined, codes
no table assigns), how many characters would not come back as the same
bytes after a round trip through Unicode and where the first is, and
whether a strict Shift_JIS decoder (JIS X 0208 alone) would take it.

  --json       one JSON object per file and line, for programs
  -h, --help   show this help

Exit status: 0 when every file is valid CP932, 1 when one holds a byte
that starts no character, 2 for a usage error or a file that cannot be
opened, 3 when reading failed.
)";
}

}  // namespace vokhost
