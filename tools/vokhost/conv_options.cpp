/*
 * Turns the arguments after the command name into a ConvOptions, for conv and check alike. Each
 * command has a constant table of options whose handlers write into the struct, and a parse
 * function that passes ParseOptions its table, the list that collects the files and a callback
 * that words the message for an unknown option. conv then demands a direction; check has no such
 * step and leaves direction and replace at their defaults. The usage texts are fixed strings, so a
 * change to the tables must be repeated in them by hand.
 */
#include "tools/vokhost/conv_options.h"

#include "tools/vokhost/option_table.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {
namespace {

// The direction `direction`, refused when the other one was given.
bool SetDirection(ConvOptions* conv, Direction direction, std::string* error) {
  // The same direction given twice passes: after --to-utf8, a second --to-utf8 finds its own
  // value, while --from-utf8 finds a different one and fails. This relies on direction starting as
  // None.
  if (conv->direction != Direction::None && conv->direction != direction) {
    *error = "--to-utf8 and --from-utf8 exclude each other";
    return false;
  }
  conv->direction = direction;
  return true;
}

// The direction rows call SetDirection instead of a plain setter because they must look at the
// value an earlier option left.
constexpr Option<ConvOptions> kConvOptions[] = {
    {"", "--to-utf8", false,
     [](ConvOptions* conv, const std::string&, std::string* error) {
       return SetDirection(conv, Direction::ToUtf8, error);
     }},
    {"", "--from-utf8", false,
     [](ConvOptions* conv, const std::string&, std::string* error) {
       return SetDirection(conv, Direction::FromUtf8, error);
     }},
    {"-c", "--replace", false, &SetFlag<&ConvOptions::replace>},
    {"-h", "--help", false, &SetFlag<&ConvOptions::help>, true},
};

// Fills the same struct as conv's table, but conv's other options, such as --replace, have no row
// here.
constexpr Option<ConvOptions> kCheckOptions[] = {
    {"", "--json", false, &SetFlag<&ConvOptions::json>},
    {"-h", "--help", false, &SetFlag<&ConvOptions::help>, true},
};

// One of vokhost's own options given after `command`, or any other.
std::string UnknownAfter(const char* command, const std::string& arg) {
  // The message shows the order that works: an own option X given after conv is answered with
  // "vokhost X conv ...".
  if (IsVokhostOption(arg))
    return "vokhost's own options come before the command, as in vokhost " +
           arg + " " + command + " ...";
  return UnknownOptionMessage(arg);
}

// The callback gets the argument alone, so each command binds its name in a function of its own.
std::string UnknownConvOption(const std::string& arg) {
  return UnknownAfter("conv", arg);
}

std::string UnknownCheckOption(const std::string& arg) {
  return UnknownAfter("check", arg);
}

}  // namespace

bool ParseConvOptions(const std::vector<std::string>& args, ConvOptions* conv,
                      std::string* error) {
  size_t at = 0;
  if (!ParseOptions<ConvOptions>(kConvOptions, args, &at, Operands::Mixed, conv,
                                 &conv->files, error, &UnknownConvOption))
    return false;
  // Help is tested first, so conv --help passes without a direction. A true result can therefore
  // carry Direction::None, and the caller must look at help before RunConv, which takes any
  // direction but ToUtf8 as from UTF-8.
  if (conv->help || conv->direction != Direction::None) return true;
  *error = "--to-utf8 or --from-utf8 is needed";
  return false;
}

bool ParseCheckOptions(const std::vector<std::string>& args, ConvOptions* check,
                       std::string* error) {
  size_t at = 0;
  return ParseOptions<ConvOptions>(kCheckOptions, args, &at, Operands::Mixed,
                                   check, &check->files, error,
                                   &UnknownCheckOption);
}

// The marks, the message's parts and the exit statuses told here are produced in conv_command.cpp;
// keep the two in step.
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
