#include "tools/vokhost/cut_options.h"

#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/option_table.h"
#include "tools/vokhost/terminal_encoding.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {
namespace {

// A separator or output delimiter: a lone - is the hyphen, as in cut.
bool DelimiterBytes(const std::string& value, const char* what,
                    std::string* bytes, std::string* error) {
  std::string problem;
  if (value == "-") {
    *bytes = "-";
  } else if (!StringArgumentBytes(value, bytes, &problem)) {
    *error = std::string(what) + ": " + problem;
    return false;
  }
  return true;
}

constexpr Option<CutOptions> kCutOptions[] = {
    {"-d", "--delimiter", true,
     [](CutOptions* cut, const std::string& value, std::string* error) {
       if (!DelimiterBytes(value, "-d", &cut->separator, error)) return false;
       if (!cut->separator.empty()) return true;
       *error = "-d needs a separator of at least one byte";
       return false;
     }},
    {"-f", "--fields", true,
     [](CutOptions* cut, const std::string& value, std::string* error) {
       return ParseFieldList(value, &cut->fields, error);
     }},
    {"", "--output-delimiter", true,
     [](CutOptions* cut, const std::string& value, std::string* error) {
       cut->hasOutputDelimiter = true;
       return DelimiterBytes(value, "--output-delimiter", &cut->outputDelimiter,
                             error);
     }},
    {"-s", "--only-delimited", false, &SetFlag<&CutOptions::onlyDelimited>},
    {"", "--csv", false, &SetFlag<&CutOptions::csv>},
    {"", "--unquote", false, &SetFlag<&CutOptions::unquote>},
    {"-z", "--zero-terminated", false, &SetFlag<&CutOptions::zeroTerminated>},
    {"", "--complement", false,
     [](CutOptions* cut, const std::string&, std::string*) {
       cut->fields.complement = true;
       return true;
     }},
    {"-h", "--help", false, &SetFlag<&CutOptions::help>, true},
};

// An option cut does not have: cut's -b and -c, one of vokhost's own given
// after the command, or any other.
std::string UnknownCutOption(const std::string& arg) {
  if (arg.compare(0, 2, "-b") == 0 || arg.compare(0, 2, "-c") == 0)
    return arg.substr(0, 2) +
           ": vokhost cut cuts fields (-f) only, never inside a character";
  if (IsVokhostOption(arg))
    return "vokhost's own options come before the command, as in vokhost " +
           arg + " cut ...";
  return UnknownOptionMessage(arg);
}

}  // namespace

bool ParseCutOptions(const std::vector<std::string>& args, CutOptions* cut,
                     std::string* error) {
  size_t at = 0;
  if (!ParseOptions<CutOptions>(kCutOptions, args, &at, Operands::Mixed, cut,
                                &cut->files, error, &UnknownCutOption))
    return false;
  if (cut->help) return true;
  if (cut->unquote && !cut->csv) {
    *error = "--unquote goes with --csv";
    return false;
  }
  if (cut->csv && cut->separator.find_first_of("\"\r\n") != std::string::npos) {
    *error = "--csv needs a separator without a double quote, CR or LF";
    return false;
  }
  if (cut->fields.ranges.empty()) {  // a -f given has one range or more
    *error = "-f LIST is needed: the fields to keep, such as 2, 1,3, 2-4 or 3-";
    return false;
  }
  return true;
}

}  // namespace vokhost
