/*
 * Turns command-line text into integers and byte strings. StringArgumentBytes picks the source by
 * prefix, and SeparatorArgumentBytes wraps it for options, taking a lone hyphen literally and
 * putting the option's name before the problem.
 */
#include "tools/vokhost/argument_bytes.h"

#include <charconv>

#include "host/hex_bytes.h"
#include "tools/vokhost/escape_notes.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/terminal_encoding.h"

namespace vokhost {

// std::from_chars takes a minus but no plus, so a plus is removed first, and "+-5" is refused here
// as it would otherwise pass as -5.
bool ParseInt32(std::string_view text, int32_t* value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [stop, problem] = std::from_chars(text.data(), end, *value);
  // Refuses trailing text such as "12x" and values out of range such as 2147483648.
  return problem == std::errc() && stop == end;
}

bool StringArgumentBytes(const std::string& arg, std::string* bytes,
                         std::string* problem) {
  // A lone @ is ordinary text.
  if (arg.size() > 1 && arg[0] == '@') {
    const std::string name = arg.substr(1);
    int fd = -1;
    if (!OpenInputFile(name, &fd, problem)) return false;
    const bool ok =
        ReadWholeInput(fd, "file '" + Shown(name) + "'", bytes, problem);
    CloseInput(fd);
    return ok;
  }
  if (arg.compare(0, 2, "x:") == 0) {
    if (hex::Decode(std::string_view(arg).substr(2), bytes)) return true;
    *problem =
        "'" + Shown(arg.substr(2)) + "' is not pairs of hexadecimal digits";
    return false;
  }
  // The prefix allows text that itself starts with @ or x:, and skips the escape note.
  if (arg.compare(0, 2, "t:") == 0)
    return TextToShiftJis(std::string_view(arg).substr(2), bytes, problem);
  // The note is only advice: the text is still converted as typed.
  if (const std::string note = EscapeNote(arg); !note.empty())
    WriteMessage(note + "\n");
  return TextToShiftJis(arg, bytes, problem);
}

bool SeparatorArgumentBytes(const std::string& value, const char* what,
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

}  // namespace vokhost
