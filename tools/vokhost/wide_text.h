// UTF-8 and UTF-16 on Windows: vokhost keeps its command line and its
// messages in UTF-8 and speaks UTF-16 to the system.
#pragma once

#if defined(_WIN32)
#include <string>
#include <string_view>

namespace vokhost {

// False when the text is not valid in the encoding it is read from.
bool WideFromCodePage(unsigned codePage, std::string_view text,
                      std::wstring* wide);
bool WideFromUtf8(std::string_view text, std::wstring* wide);
std::string Utf8FromWide(std::wstring_view wide);  // lone halves become U+FFFD

}  // namespace vokhost
#endif
