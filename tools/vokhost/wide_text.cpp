/*
 * Converts text to and from UTF-16 on Windows by calling the system function twice, first without
 * a buffer to learn the size and then to fill a string of exactly that size.
 */
#include "tools/vokhost/wide_text.h"

#if defined(_WIN32)
#include <windows.h>

namespace vokhost {

bool WideFromCodePage(unsigned codePage, std::string_view text,
                      std::wstring* wide) {
  wide->clear();
  // The system function fails on a length of 0, so empty text is answered here as a success.
  if (text.empty()) return true;
  const int inSize = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS,
                                       text.data(), inSize, nullptr, 0);
  if (size <= 0) return false;
  wide->resize(static_cast<size_t>(size));
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(),
                             inSize, wide->data(), size) == size;
}

bool WideFromUtf8(std::string_view text, std::wstring* wide) {
  return WideFromCodePage(CP_UTF8, text, wide);
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int inSize = static_cast<int>(wide.size());
  // The length is passed explicitly, so the size counts no terminating NUL.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), inSize, nullptr,
                                       0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), inSize, text.data(), size,
                      nullptr, nullptr);
  return text;
}

}  // namespace vokhost
#endif
