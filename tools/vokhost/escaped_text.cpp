#include "tools/vokhost/escaped_text.h"

#include "tools/vokhost/terminal_encoding.h"

namespace vokhost {
namespace {

void Escape(std::string_view bytes, std::string* text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    *text += "\\x";
    text->push_back(kDigits[byte >> 4]);
    text->push_back(kDigits[byte & 0x0F]);
  }
}

}  // namespace

bool ShowWithEscapes(std::string_view bytes,
                     bool (*show)(std::string_view piece, std::string* out),
                     std::string* text) {
  text->clear();
  std::string piece;
  // A NUL converts like any character, but a terminal shows nothing for it.
  const bool hasNul = bytes.find('\0') != std::string_view::npos;
  if (!hasNul && show(bytes, &piece)) {  // the usual case: all of it shows
    *text = std::move(piece);
    return true;
  }
  // Character by character, as far as the converters can tell them apart:
  // a piece of one or two bytes that shows goes out as text; a character
  // that is Shift_JIS but does not show is escaped whole, so that its
  // second byte is never shown as a character of its own.
  size_t at = 0;
  while (at < bytes.size()) {
    size_t length = 0;
    for (size_t take = 1; take <= 2 && at + take <= bytes.size(); ++take) {
      if (bytes[at + take - 1] == '\0') break;
      if (show(bytes.substr(at, take), &piece)) {
        *text += piece;
        length = take;
        break;
      }
    }
    if (length == 0) {
      length = at + 2 <= bytes.size() && !IsShiftJisText(bytes.substr(at, 1)) &&
                       IsShiftJisText(bytes.substr(at, 2))
                   ? 2
                   : 1;
      Escape(bytes.substr(at, length), text);
    }
    at += length;
  }
  return false;
}

}  // namespace vokhost
