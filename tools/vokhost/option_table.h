// vokhost's options, read by one parser from a table per command: the
// global options before the command, and each line command's own.
//
// A command's options are a table of Option<T> over the struct T that
// holds them. An option is named "-x", "--name" or both; one that takes a
// value takes it as the next argument, or as "-xVALUE" or "--name=VALUE".
// Its `apply` turns the value into T's fields, or fails with a message.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vokhost {

template <typename T>
struct Option {
  std::string_view shortName;  // "-d", or empty
  std::string_view longName;   // "--delimiter", or empty
  bool takesValue = false;
  // The option given (`value` empty for one without a value); false with
  // *error.
  bool (*apply)(T* options, const std::string& value, std::string* error);
  // The rest of the command line is not read: --help, --version.
  bool endsOptions = false;
};

// The `apply` of an option without a value that sets a bool member of T.
template <auto Member, typename T>
bool SetFlag(T* options, const std::string&, std::string*) {
  options->*Member = true;
  return true;
}

// What the arguments after the options are.
enum class Operands {
  // The first argument that is no option ends the options (and an unknown
  // one that starts with -- is refused): the global options.
  AfterOptions,
  // Options and operands mixed, as a line command takes its files: every
  // argument that is not an option or a lone - is one; an unknown one
  // (starting with -) is refused, and -- makes the rest operands.
  Mixed,
};

// The message for an unknown option `arg` of a command; the default is
// "unknown option 'ARG'".
using UnknownOption = std::string (*)(const std::string& arg);
std::string UnknownOptionMessage(const std::string& arg);

struct OptionMatch {
  bool matched = false;
  bool inlineValue = false;  // "-dX" or "--name=X": the value is in `value`
  std::string value;
};

// Whether `arg` names `shortName` or `longName` (an option taking a value
// may carry it inline).
OptionMatch MatchOption(std::string_view shortName, std::string_view longName,
                        bool takesValue, const std::string& arg);

// Reads args[*at...] by `table`: the options applied to *options, and for
// Operands::Mixed the operands appended to *operands. Afterwards *at is
// the first argument not read (AfterOptions: the command; args.size() when
// all were). False with *error for an unknown option, a missing value or
// a value `apply` refuses.
template <typename T>
bool ParseOptions(std::span<const Option<T>> table,
                  const std::vector<std::string>& args, size_t* at,
                  Operands operands, T* options,
                  std::vector<std::string>* operandsOut, std::string* error,
                  UnknownOption unknown = &UnknownOptionMessage) {
  bool optionsEnded = false;
  for (size_t& i = *at; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool looksLikeOption = arg.size() >= 2 && arg[0] == '-';
    if (optionsEnded || !looksLikeOption) {
      if (operands == Operands::AfterOptions) return true;
      operandsOut->push_back(arg);
      continue;
    }
    if (operands == Operands::Mixed && arg == "--") {
      optionsEnded = true;
      continue;
    }
    const Option<T>* option = nullptr;
    OptionMatch match;
    for (const Option<T>& row : table) {
      match = MatchOption(row.shortName, row.longName, row.takesValue, arg);
      if (match.matched) {
        option = &row;
        break;
      }
    }
    if (option == nullptr) {
      // A lone dash and a word are what the global options stop at.
      if (operands == Operands::AfterOptions && arg.compare(0, 2, "--") != 0)
        return true;
      *error = unknown(arg);
      return false;
    }
    if (option->takesValue && !match.inlineValue) {
      if (i + 1 >= args.size()) {
        *error = arg + " needs a value";
        return false;
      }
      match.value = args[++i];
    }
    if (!option->apply(options, match.value, error)) return false;
    if (option->endsOptions) {
      i = args.size();
      return true;
    }
  }
  return true;
}

// Whether `arg` is an option of `table`, in any of its forms.
template <typename T>
bool IsOptionOf(std::span<const Option<T>> table, const std::string& arg) {
  for (const Option<T>& row : table)
    if (MatchOption(row.shortName, row.longName, row.takesValue, arg).matched)
      return true;
  return false;
}

}  // namespace vokhost
