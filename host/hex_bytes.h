// Bytes written as hexadecimal digits, for the vokhost command's x:HEX
// arguments and --hex output, the benchmark's case lists, and the tests'
// tables and messages.
#pragma once

#include <string>
#include <string_view>

namespace hex {

inline int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Pairs of hexadecimal digits, in either case, each pair optionally
// followed by `blank`; an empty text is no bytes. False for anything else.
inline bool Decode(std::string_view text, std::string* bytes,
                   char blank = '\0') {
  bytes->clear();
  size_t i = 0;
  while (i < text.size()) {
    if (i + 1 >= text.size()) return false;
    const int high = Digit(text[i]);
    const int low = Digit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high * 16 + low));
    i += 2;
    if (blank != '\0' && i < text.size() && text[i] == blank) ++i;
  }
  return true;
}

// Upper-case pairs, separated by `blank` unless it is '\0'.
inline std::string Encode(std::string_view bytes, char blank = '\0') {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (blank != '\0' && !text.empty()) text.push_back(blank);
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

}  // namespace hex
