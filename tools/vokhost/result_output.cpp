#include "tools/vokhost/result_output.h"

#include <charconv>
#include <string>

#include "host/hex_bytes.h"
#include "tools/vokhost/escaped_text.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/terminal_encoding.h"

#if defined(_WIN32)
#include "tools/vokhost/wide_text.h"
#endif

namespace vokhost {
namespace {

bool ShowInTerminal(std::string_view piece, std::string* out) {
  std::string error;
  return ShiftJisToTerminal(piece, out, &error);
}

#if defined(_WIN32)
// For a console, which is written in UTF-16: the text kept in UTF-8.
bool ShowAsUtf8(std::string_view piece, std::string* out) {
  out->resize(Utf8Room(piece.size()));
  size_t bad = 0;
  const size_t length = ShiftJisToUtf8(piece, out->data(), &bad);
  if (length == std::string_view::npos) return false;
  out->resize(length);
  return true;
}
#endif

// The longest result that the UTF-8 terminal's path writes straight into
// the output.
constexpr size_t kMostInPlace = kMostReserved / 3 - 2;

// A result converted straight into the output, its line end after it, in
// the usual case: a UTF-8 terminal and bytes that all decode (no NUL,
// which shows as nothing). False, with nothing written, otherwise.
bool WriteInPlace(std::string_view bytes, char end) {
  if (!TerminalTakesUtf8() || bytes.size() > kMostInPlace ||
      bytes.find('\0') != std::string_view::npos)
    return false;
  char* out = ReserveOutput(Utf8Room(bytes.size()) + 1);
  size_t bad = 0;
  const size_t length = ShiftJisToUtf8(bytes, out, &bad);
  if (length == std::string_view::npos) return false;
  out[length] = end;
  CommitOutput(length + 1);
  return true;
}

// What ends a result line that is not written raw.
char EndOf(std::string_view lineEnd) {
  // An empty line end, LF and CR LF all give '\n'; just a single NUL byte gives NUL.
  return lineEnd.size() == 1 && lineEnd[0] == '\0' ? '\0' : '\n';
}

}  // namespace

void WriteIntegerResult(int32_t value, std::string_view lineEnd) {
  char digits[16];
  // The longest value, -2147483648, takes 11 characters, so the conversion always fits, and the
  // byte held back leaves room for the end.
  const auto [end, problem] =
      std::to_chars(digits, digits + sizeof digits - 1, value);
  *end = EndOf(lineEnd);
  WriteOutput(std::string_view(digits, static_cast<size_t>(end + 1 - digits)));
}

bool WriteStringResult(std::string_view bytes, std::string_view lineEnd,
                       const VokhostOptions& options) {
  if (options.raw) {
    WriteOutputLine(bytes, lineEnd);
    return true;
  }
  if (options.hex) {
    WriteOutput(hex::Encode(bytes) + EndOf(lineEnd));
    return true;
  }
  if (WriteInPlace(bytes, EndOf(lineEnd))) return true;
  std::string text;
#if defined(_WIN32)
  if (OutputIsConsole()) {
    const bool exact = ShowWithEscapes(bytes, &ShowAsUtf8, &text);
    std::wstring wide;
    WideFromUtf8(text + EndOf(lineEnd), &wide);
    WriteOutputWide(wide);
    return exact;
  }
#endif
  const bool exact = ShowWithEscapes(bytes, &ShowInTerminal, &text);
  text += EndOf(lineEnd);
  WriteOutput(text);
  return exact;
}

}  // namespace vokhost
