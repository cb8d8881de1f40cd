#include "tools/vokhost/cut_options.h"

#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/terminal_encoding.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {
namespace {

// The value of an option given as "-d X", "-dX", "--delimiter X" or
// "--delimiter=X": true when args[*i] is that option, with *i moved past
// its value.
bool TakeValue(const std::vector<std::string>& args, size_t* i,
               const std::string& shortName, const std::string& longName,
               std::string* value, std::string* error) {
  const std::string& arg = args[*i];
  const bool isShort = !shortName.empty() && arg.compare(0, 2, shortName) == 0;
  const bool isLong = arg == longName ||
                      arg.compare(0, longName.size() + 1, longName + "=") == 0;
  if (!isShort && !isLong) return false;
  if (isLong && arg.size() > longName.size()) {
    *value = arg.substr(longName.size() + 1);
  } else if (isShort && arg.size() > 2) {
    *value = arg.substr(2);
  } else if (*i + 1 < args.size()) {
    *value = args[++*i];
  } else {
    *error = arg + " needs a value";
  }
  return true;
}

// -j N: a thread count from 1.
bool ParseJobs(const std::string& value, unsigned* jobs, std::string* error) {
  int32_t count = 0;
  if (!ParseInt32(value, &count) || count < 1) {
    *error = "-j takes a thread count from 1";
    return false;
  }
  *jobs = static_cast<unsigned>(count);
  return true;
}

// --record-limit N: bytes from 1.
bool ParseRecordLimit(const std::string& value, size_t* limit,
                      std::string* error) {
  int32_t bytes = 0;
  if (!ParseInt32(value, &bytes) || bytes < 1) {
    *error = "--record-limit takes a number of bytes from 1";
    return false;
  }
  *limit = static_cast<size_t>(bytes);
  return true;
}

}  // namespace

bool ParseCutOptions(const std::vector<std::string>& args, CutOptions* cut,
                     std::string* error) {
  bool haveFields = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      cut->files.push_back(arg);
      continue;
    }
    std::string value;
    if (arg == "--") {
      optionsEnded = true;
    } else if (TakeValue(args, &i, "-d", "--delimiter", &value, error)) {
      if (!error->empty() ||
          !SeparatorArgumentBytes(value, "-d", &cut->separator, error))
        return false;
      if (cut->separator.empty()) {
        *error = "-d needs a separator of at least one byte";
        return false;
      }
    } else if (TakeValue(args, &i, "-f", "--fields", &value, error)) {
      if (!error->empty()) return false;
      cut->fieldNames = value;  // a list, or with --header names too
      haveFields = true;
    } else if (TakeValue(args, &i, "", "--output-delimiter", &value, error)) {
      if (!error->empty() ||
          !SeparatorArgumentBytes(value, "--output-delimiter",
                                  &cut->outputDelimiter, error))
        return false;
      cut->hasOutputDelimiter = true;
    } else if (TakeValue(args, &i, "-j", "--jobs", &value, error)) {
      if (!error->empty() || !ParseJobs(value, &cut->jobs, error)) return false;
    } else if (TakeValue(args, &i, "", "--record-limit", &value, error)) {
      if (!error->empty() || !ParseRecordLimit(value, &cut->recordLimit, error))
        return false;
    } else if (arg == "-s" || arg == "--only-delimited") {
      cut->onlyDelimited = true;
    } else if (arg == "--header") {
      cut->header = true;
    } else if (arg == "--csv") {
      cut->csv = true;
    } else if (arg == "--unquote") {
      cut->unquote = true;
    } else if (arg == "-z" || arg == "--zero-terminated") {
      cut->zeroTerminated = true;
    } else if (arg == "-h" || arg == "--help") {
      cut->help = true;
      return true;
    } else if (arg == "--complement") {
      cut->fields.complement = true;
    } else if (arg.compare(0, 2, "-b") == 0 || arg.compare(0, 2, "-c") == 0) {
      *error = arg.substr(0, 2) +
               ": vokhost cut cuts fields (-f) only, never inside a "
               "character";
      return false;
    } else if (IsVokhostOption(arg)) {
      *error =
          "vokhost's own options come before the command, as in "
          "vokhost " +
          arg + " cut ...";
      return false;
    } else {
      *error = "unknown option '" + Shown(arg) + "'";
      return false;
    }
  }
  if (cut->csv && cut->zeroTerminated) {
    *error =
        "--csv reads records that end at CR LF, LF or CR; -z goes "
        "without it";
    return false;
  }
  if (cut->unquote && !cut->csv) {
    *error = "--unquote goes with --csv";
    return false;
  }
  if (cut->csv && cut->separator.find_first_of("\"\r\n") != std::string::npos) {
    *error = "--csv needs a separator without a double quote, CR or LF";
    return false;
  }
  if (!haveFields) {
    *error = "-f LIST is needed: the fields to keep, such as 2, 1,3, 2-4 or 3-";
    return false;
  }
  if (!cut->header) return ParseFieldList(cut->fieldNames, &cut->fields, error);
  // The names are read in the terminal's encoding; each input's header
  // gives their numbers.
  std::string problem;
  if (!TextToShiftJis(cut->fieldNames, &cut->fieldNameBytes, &problem)) {
    *error = "-f: " + problem;
    return false;
  }
  return true;
}

}  // namespace vokhost
