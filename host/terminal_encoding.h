// Conversion between the terminal's encoding and Shift_JIS (CP932) for
// vokhost's text arguments and String results.
#pragma once

#include <string>
#include <string_view>

namespace host {

class TerminalEncoding {
 public:
  // Reads the encoding from the environment: on Linux the locale's
  // codeset (an ASCII codeset passes bytes through unchanged), on Windows
  // the ANSI code page (932 passes bytes through unchanged).
  TerminalEncoding();

  // The encoding's name, as reported by the system.
  const std::string& Name() const { return name_; }

  // False with a message when the text has no Shift_JIS form, or the
  // bytes are no valid Shift_JIS for the terminal.
  bool ToShiftJis(std::string_view text, std::string* bytes,
                  std::string* error) const;
  bool FromShiftJis(std::string_view bytes, std::string* text,
                    std::string* error) const;

 private:
  std::string name_;
  bool passThrough_ = false;
};

}  // namespace host
