/*
 * Compares a text argument with a small table of two-character escapes and builds a note, without
 * a line end, on an exact match; longer text such as \t\t gets none.
 */
#include "tools/vokhost/escape_notes.h"

namespace vokhost {

std::string EscapeNote(std::string_view text) {
  struct Escape {
    std::string_view text;
    const char* hex;
    const char* what;
  };
  static constexpr Escape kEscapes[] = {
      {"\\t", "09", "a tab"},
      {"\\n", "0A", "a line feed"},
      {"\\r", "0D", "a carriage return"},
      {"\\0", "00", "a zero byte"},
  };
  // The table's "\\t" is a backslash and a t, so text[1] is the letter to name.
  for (const Escape& escape : kEscapes)
    if (text == escape.text)
      return "vokhost: note: '" + std::string(text) +
             "' is the two characters \\ and " + std::string(1, text[1]) +
             "; for " + escape.what + " write x:" + escape.hex + " (or $'" +
             std::string(text) + "' in the shell), or t:" + std::string(text) +
             " for these two characters without this note";
  return {};
}

}  // namespace vokhost
