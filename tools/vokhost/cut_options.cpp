/*
 * Turns the arguments of vokhost cut into a CutOptions. ParseCutOptions runs the option table,
 * whose handlers each store one value, and then checks the combinations, so the order of the
 * options on the command line does not matter to those checks. The field list comes last: it is
 * parsed to numbers here, or with --header only converted to Shift_JIS for each input's header to
 * resolve. Failures return false with a message in *error.
 */
#include "tools/vokhost/cut_options.h"

#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/option_table.h"
#include "tools/vokhost/terminal_encoding.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {
namespace {

// A count from 1 that fits 32 bits, for -j and --record-limit.
bool CountFromOne(const std::string& value, const char* what, size_t* count,
                  std::string* error) {
  // Zero is refused, so a 0 left in jobs or recordLimit means that the option was not given. The
  // largest count is 2147483647.
  int32_t number = 0;
  if (!ParseInt32(value, &number) || number < 1) {
    *error = std::string(what) + " takes a number from 1";
    return false;
  }
  *count = static_cast<size_t>(number);
  return true;
}

constexpr Option<CutOptions> kCutOptions[] = {
    {"-d", "--delimiter", true,
     [](CutOptions* cut, const std::string& value, std::string* error) {
       if (!SeparatorArgumentBytes(value, "-d", &cut->separator, error))
         return false;
       // Code that cuts steps on by the separator's length, so an empty one would never advance.
       if (!cut->separator.empty()) return true;
       *error = "-d needs a separator of at least one byte";
       return false;
     }},
    {"-f", "--fields", true,
     [](CutOptions* cut, const std::string& value, std::string*) {
       // Only stored, since --header may still follow; a later -f replaces an earlier one.
       cut->fieldNames = value;  // a list, or with --header names too
       return true;
     }},
    {"", "--header", false, &SetFlag<&CutOptions::header>},
    {"-j", "--jobs", true,
     [](CutOptions* cut, const std::string& value, std::string* error) {
       size_t jobs = 0;
       if (!CountFromOne(value, "-j", &jobs, error)) return false;
       cut->jobs = static_cast<unsigned>(jobs);
       return true;
     }},
    {"", "--record-limit", true,
     [](CutOptions* cut, const std::string& value, std::string* error) {
       return CountFromOne(value, "--record-limit", &cut->recordLimit, error);
     }},
    {"", "--output-delimiter", true,
     [](CutOptions* cut, const std::string& value, std::string* error) {
       // Kept apart from the text, so that an empty delimiter joins fields with nothing between
       // them instead of with the separator.
       cut->hasOutputDelimiter = true;
       return SeparatorArgumentBytes(value, "--output-delimiter",
                                     &cut->outputDelimiter, error);
     }},
    {"-s", "--only-delimited", false, &SetFlag<&CutOptions::onlyDelimited>},
    {"", "--csv", false, &SetFlag<&CutOptions::csv>},
    {"", "--unquote", false, &SetFlag<&CutOptions::unquote>},
    {"-z", "--zero-terminated", false, &SetFlag<&CutOptions::zeroTerminated>},
    {"", "--complement", false,
     [](CutOptions* cut, const std::string&, std::string*) {
       // Set before the list is read, so whatever fills the ranges later must leave it alone.
       cut->fields.complement = true;
       return true;
     }},
    {"-h", "--help", false, &SetFlag<&CutOptions::help>, true},
};

// An option cut does not have: cut's -b and -c, one of vokhost's own given
// after the command, or any other.
std::string UnknownCutOption(const std::string& arg) {
  // Compares the first two bytes only, so -b1-3 is caught too and reported as -b.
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
  // Help wins before the checks below: cut -h needs no -f.
  if (cut->help) return true;
  if (cut->csv && cut->zeroTerminated) {
    *error =
        "--csv reads records that end at CR LF, LF or CR; -z goes without it";
    return false;
  }
  if (cut->unquote && !cut->csv) {
    *error = "--unquote goes with --csv";
    return false;
  }
  // CSV reading takes these three bytes as quoting and line ends before it looks for separators.
  if (cut->csv && cut->separator.find_first_of("\"\r\n") != std::string::npos) {
    *error = "--csv needs a separator without a double quote, CR or LF";
    return false;
  }
  if (cut->fieldNames.empty()) {
    *error = "-f LIST is needed: the fields to keep, such as 2, 1,3, 2-4 or 3-";
    return false;
  }
  // With --header, fields.ranges stays empty until a header has been read.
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
