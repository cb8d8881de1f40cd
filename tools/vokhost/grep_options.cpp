#include "tools/vokhost/grep_options.h"

#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/terminal_encoding.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {
namespace {

// One option: "-x", "--name" or both; one with a value takes the next
// argument, "-xVALUE" or "--name=VALUE".
struct GrepOption {
  std::string_view shortName;
  std::string_view longName;
  bool takesValue;
  bool (*apply)(GrepOptions* grep, const std::string& value,
                std::string* error);
};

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
  if (int32_t number = 0; ParseInt32(value, &number)) {
    if (number >= 1) {
      grep->field = static_cast<uint32_t>(number);
      return true;
    }
    *error = "-f takes a field number from 1, or a name with --header";
    return false;
  }
  std::string problem;
  if (value.empty() || !TextToShiftJis(value, &grep->fieldName, &problem)) {
    *error = "-f: " + (value.empty() ? "a field is needed" : problem);
    return false;
  }
  grep->fieldNameText = value;
  return true;
}

template <bool GrepOptions::*Member>
bool Set(GrepOptions* grep, const std::string&, std::string*) {
  grep->*Member = true;
  return true;
}

constexpr GrepOption kGrepOptions[] = {
    {"-d", "--delimiter", true, &Separator},
    {"-f", "--field", true, &Field},
    {"", "--header", false, &Set<&GrepOptions::header>},
    {"", "--csv", false, &Set<&GrepOptions::csv>},
    {"-i", "--ignore-case", false, &Set<&GrepOptions::fold>},
    {"-v", "--invert-match", false, &Set<&GrepOptions::invert>},
    {"-c", "--count", false, &Set<&GrepOptions::count>},
    {"-z", "--zero-terminated", false, &Set<&GrepOptions::zeroTerminated>},
    {"-h", "--help", false, &Set<&GrepOptions::help>},
};

// The row `arg` names, with its value taken: null when none does.
const GrepOption* Match(const std::vector<std::string>& args, size_t* i,
                        std::string* value, std::string* error) {
  const std::string& arg = args[*i];
  for (const GrepOption& row : kGrepOptions) {
    const std::string_view name =
        !row.longName.empty() &&
                arg.compare(0, row.longName.size(), row.longName) == 0
            ? row.longName
            : row.shortName;
    if (name.empty() || arg.compare(0, name.size(), name) != 0) continue;
    const std::string_view rest = std::string_view(arg).substr(name.size());
    const bool isLong = name == row.longName;
    if (rest.empty()) {
      if (row.takesValue) {
        if (*i + 1 < args.size()) {
          *value = args[++*i];
        } else {
          *error = arg + " needs a value";
        }
      }
      return &row;
    }
    if (row.takesValue && (!isLong || rest[0] == '=')) {
      *value = std::string(rest.substr(isLong ? 1 : 0));
      return &row;
    }
  }
  return nullptr;
}

// Whether `arg` is short options without values written together: -ic.
bool IsFlagCluster(const std::string& arg) {
  for (size_t at = 1; at < arg.size(); ++at) {
    bool known = false;
    for (const GrepOption& row : kGrepOptions)
      known = known || (row.shortName.size() == 2 &&
                        row.shortName[1] == arg[at] && !row.takesValue);
    if (!known) return false;
  }
  return true;
}

}  // namespace

bool ParseGrepOptions(const std::vector<std::string>& args, GrepOptions* grep,
                      std::string* error) {
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg[1] != '-' && arg.size() > 2 && IsFlagCluster(arg)) {
      for (size_t at = 1; at < arg.size(); ++at) {  // -ic as -i -c
        std::vector<std::string> one = {std::string{'-', arg[at]}};
        size_t only = 0;
        std::string none;
        Match(one, &only, &none, error)->apply(grep, none, error);
      }
      if (grep->help) return true;
      continue;
    }
    std::string value;
    const GrepOption* option = Match(args, &i, &value, error);
    if (option == nullptr) {
      *error = IsVokhostOption(arg)
                   ? "vokhost's own options come before the command, as in "
                     "vokhost " +
                         arg + " grep ..."
                   : "unknown option '" + Shown(arg) + "'";
      return false;
    }
    if (!error->empty() || !option->apply(grep, value, error)) return false;
    if (grep->help) return true;
  }
  if (operands.empty()) {
    *error = "a PATTERN is needed: the text to look for";
    return false;
  }
  std::string problem;
  if (!StringArgumentBytes(operands[0], &grep->pattern, &problem)) {
    *error = "PATTERN: " + problem;
    return false;
  }
  grep->files.assign(operands.begin() + 1, operands.end());
  if (!grep->fieldName.empty() && !grep->header) {
    *error = "-f takes a name with --header only; without it, a number from 1";
    return false;
  }
  if (grep->csv &&
      grep->separator.find_first_of("\"\r\n") != std::string::npos) {
    *error = "--csv needs a separator without a double quote, CR or LF";
    return false;
  }
  return true;
}

std::string GrepUsage() {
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
