/*
 * Decides whether one argument names an option, and splits off a value written in the same
 * argument.
 */
#include "tools/vokhost/option_table.h"

#include "tools/vokhost/terminal_encoding.h"

namespace vokhost {

std::string UnknownOptionMessage(const std::string& arg) {
  return "unknown option '" + Shown(arg) + "'";
}

OptionMatch MatchOption(std::string_view shortName, std::string_view longName,
                        bool takesValue, const std::string& arg) {
  const std::string_view given = arg;
  OptionMatch match;
  // The "=" is required after a long name, so "--delimiters" does not match "--delimiter".
  // "--delimiter=" matches with an empty inline value, and ParseOptions then leaves the next
  // argument alone.
  if (!longName.empty()) {
    if (given == longName) {
      match.matched = true;
    } else if (takesValue && given.size() > longName.size() &&
               given.substr(0, longName.size()) == longName &&
               given[longName.size()] == '=') {
      match = {true, true, arg.substr(longName.size() + 1)};
    }
  }
  if (!match.matched && !shortName.empty()) {
    if (given == shortName) {
      match.matched = true;
    } else if (takesValue && given.substr(0, shortName.size()) == shortName) {
      // Everything after the short name is the value, so "-d=x" gives "=x".
      match = {true, true, arg.substr(shortName.size())};
    }
  }
  return match;
}

}  // namespace vokhost
