/*
 * Reads grep's arguments into GrepOptions and supplies its help text. ParseGrepOptions first
 * splits joined flags such as -ic, then lets the table-driven parser call one setter per option,
 * and finally takes the operands as the pattern and the files. Rules that involve two options are
 * checked after all of them are read, so -f NAME may come before --header and -d after --csv. The
 * setters convert and check single values as they arrive.
 */
#include "tools/vokhost/grep_options.h"

#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/option_table.h"
#include "tools/vokhost/terminal_encoding.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {
namespace {

// Refuses an empty separator at once, which keeps GrepOptions' rule that the separator has at
// least one byte; without -d the default tab stands.
bool Separator(GrepOptions* grep, const std::string& value,
               std::string* error) {
  if (!SeparatorArgumentBytes(value, "-d", &grep->separator, error))
    return false;
  if (!grep->separator.empty()) return true;
  *error = "-d needs a separator of at least one byte";
  return false;
}

// A number from 1, or else a name that --header must give.
bool Field(GrepOptions* grep, const std::string& value, std::string* error) {
  // The number is tried first, so -f 3 means the third field even when --header is given and a
  // column is named 3. Zero and negative numbers are refused instead of being taken as names.
  if (int32_t number = 0; ParseInt32(value, &number)) {
    if (number >= 1) {
      grep->field = static_cast<uint32_t>(number);
      return true;
    }
    *error = "-f takes a field number from 1, or a name with --header";
    return false;
  }
  std::string problem;
  // The Shift_JIS form is what the header's bytes are compared with; the text as typed is kept
  // beside it for the message about a missing name.
  if (value.empty() || !TextToShiftJis(value, &grep->fieldName, &problem)) {
    *error = "-f: " + (value.empty() ? "a field is needed" : problem);
    return false;
  }
  grep->fieldNameText = value;
  return true;
}

// The member is a template argument, so each flag gets a plain function of its own whose address
// fits in the option table. The value string is ignored.
template <bool GrepOptions::*Member>
bool Set(GrepOptions* grep, const std::string&, std::string*) {
  grep->*Member = true;
  return true;
}

// Both ParseOptions and IsFlagCluster read this table, so a new short flag without a value can be
// joined with others as soon as it has a row here.
constexpr Option<GrepOptions> kGrepOptions[] = {
    {"-d", "--delimiter", true, &Separator},
    {"-f", "--field", true, &Field},
    {"", "--header", false, &Set<&GrepOptions::header>},
    {"", "--csv", false, &Set<&GrepOptions::csv>},
    {"-i", "--ignore-case", false, &Set<&GrepOptions::fold>},
    {"-v", "--invert-match", false, &Set<&GrepOptions::invert>},
    {"-c", "--count", false, &Set<&GrepOptions::count>},
    {"-z", "--zero-terminated", false, &Set<&GrepOptions::zeroTerminated>},
    {"-h", "--help", false, &Set<&GrepOptions::help>, true},
};

// Whether `arg` is short options without values written together: -ic.
bool IsFlagCluster(const std::string& arg) {
  for (size_t at = 1; at < arg.size(); ++at) {
    bool known = false;
    // Rows such as --header have an empty short name; the size test comes first so that
    // shortName[1] is not read from them. Letters that take a value do not count, so -id is not
    // split.
    for (const Option<GrepOptions>& row : kGrepOptions)
      known = known || (row.shortName.size() == 2 &&
                        row.shortName[1] == arg[at] && !row.takesValue);
    if (!known) return false;
  }
  return true;
}

// An option grep does not have: one of vokhost's own given after the
// command, or any other.
std::string UnknownGrepOption(const std::string& arg) {
  // Passed to ParseOptions to word the error, so that an option put on the wrong side of the
  // command gets a hint about its place.
  if (IsVokhostOption(arg))
    return "vokhost's own options come before the command, as in vokhost " +
           arg + " grep ...";
  return UnknownOptionMessage(arg);
}

}  // namespace

bool ParseGrepOptions(const std::vector<std::string>& args, GrepOptions* grep,
                      std::string* error) {
  // Short options without values written together, -ic, as -i -c; then
  // the table's parser.
  std::vector<std::string> expanded;
  bool optionsEnded = false;
  for (const std::string& arg : args) {
    // Once -- is seen, it and everything after it are copied unchanged, so a pattern such as -ic
    // can be given after it.
    optionsEnded = optionsEnded || arg == "--";
    // More than two characters leaves - and -i alone, and the test of the second character leaves
    // long options alone. Thus -ivc becomes -i -v -c, while -d, stays one argument for the parser.
    if (!optionsEnded && arg.size() > 2 && arg[0] == '-' && arg[1] != '-' &&
        IsFlagCluster(arg)) {
      for (size_t at = 1; at < arg.size(); ++at)
        expanded.push_back(std::string{'-', arg[at]});
    } else {
      expanded.push_back(arg);
    }
  }
  std::vector<std::string> operands;
  size_t at = 0;
  if (!ParseOptions<GrepOptions>(kGrepOptions, expanded, &at, Operands::Mixed,
                                 grep, &operands, error, &UnknownGrepOption))
    return false;
  // Help comes before the checks below, so grep -h works without a PATTERN.
  if (grep->help) return true;
  if (operands.empty()) {
    *error = "a PATTERN is needed: the text to look for";
    return false;
  }
  std::string problem;
  if (!StringArgumentBytes(operands[0], &grep->pattern, &problem)) {
    *error = "PATTERN: " + problem;
    return false;
  }
  // The first operand was the pattern, so a lone operand leaves files empty, which means standard
  // input.
  grep->files.assign(operands.begin() + 1, operands.end());
  if (!grep->fieldName.empty() && !grep->header) {
    *error = "-f takes a name with --header only; without it, a number from 1";
    return false;
  }
  // A quote, CR or LF already has a meaning in a CSV record, so even one of them inside a longer
  // separator is refused.
  if (grep->csv &&
      grep->separator.find_first_of("\"\r\n") != std::string::npos) {
    *error = "--csv needs a separator without a double quote, CR or LF";
    return false;
  }
  return true;
}

std::string GrepUsage() {
  // The raw string starts right after the parenthesis, so the help has no blank first line, and
  // its own last line break ends the output.
  return R"(Usage: vokhost [OPTIONS] grep [GREP OPTIONS] PATTERN [FILE...]

Writes the lines of the FILEs (or of standard input; - is standard input)
that hold PATTERN, a fixed string found only where a character starts.

Grep options (after grep):
  -i, --ignore-case        ASCII letters match in either case
  -v, --invert-match       the lines without PATTERN
  -c, --count              write how many lines, not the lines
  -d SEP, --delimiter=SEP  the field separator for -f and --csv, a String
                           argument as PATTERN is; default tab
  -f FIELD, --field=FIELD  look in field FIELD only: a number from 1, or
                           with --header a name
  --header                 the first line of each input names the fields;
                           it is written first and never searched
  --csv                    records as cut --csv reads them: a quoted
                           field may hold SEP and line ends, and a record
                           is written whole; -f looks in a field's content
  -z, --zero-terminated    lines end at NUL, not LF
  -h, --help               show grep's help
  With several FILEs each line (or count) is preceded by its FILE and a
  colon. Exit status: 0 when a line was written (or counted), 1 when none
  was, 2 on an error (a usage error, a file that cannot be read, a line too
  long, a record the input left open, a field name not in the header).
)";
}

}  // namespace vokhost
