// The terminal's encoding: how vokhost reads its text arguments and shows
// String results and messages.
//
// Linux: the locale's codeset; UTF-8 where the locale is C or POSIX (an
// ASCII codeset) or cannot be loaded. Windows: arguments arrive as UTF-16
// and are kept as UTF-8; results written to a file or pipe use the ANSI
// code page (932 passes them through), and a console is written in UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace vokhost {

// Reads the encoding from the environment; call once, before the others.
void InitTerminalEncoding();

// The encoding's name: "UTF-8", a locale's codeset, or "code page 1252".
const std::string& TerminalEncodingName();

// Text arguments to Shift_JIS (CP932). False with a message when the text
// is not valid in the terminal's encoding or has a character without a
// Shift_JIS form; nothing is substituted.
bool TextToShiftJis(std::string_view text, std::string* bytes,
                    std::string* error);

// A String result in the terminal's encoding, converted by the library's
// decoder (Windows' table for code page 932) and, for a terminal that is
// not UTF-8, from UTF-8 on; false with a message when it does not decode,
// holds U+0080 (a control that shows as nothing, from the byte 80) or a
// character the terminal cannot show.
bool ShiftJisToTerminal(std::string_view bytes, std::string* text,
                        std::string* error);

// Room for the UTF-8 form of `size` Shift_JIS bytes.
size_t Utf8Room(size_t size);

// The UTF-8 form of `bytes` written to out[0, Utf8Room(bytes.size())) by
// the library's decoder: its length, or npos when some bytes do not decode
// or decode to U+0080. *bad is then the offset of the first such byte.
size_t ShiftJisToUtf8(std::string_view bytes, char* out, size_t* bad);

// Whether the terminal takes UTF-8 as it is (Linux: a UTF-8 locale), so
// that ShiftJisToUtf8 shows a result.
bool TerminalTakesUtf8();

// Whether the bytes are valid Shift_JIS (CP932) text, whatever the
// terminal can show.
bool IsShiftJisText(std::string_view bytes);

// The length of the UTF-8 character at text[at] (1 for ASCII), or 0 when
// its bytes are no well-formed UTF-8 (overlong forms, UTF-16 halves and
// values past U+10FFFF included).
size_t Utf8CharLength(std::string_view text, size_t at);

// Argument text as a message may echo it: control bytes, and bytes that do
// not form a character of the terminal's encoding, written as \xFF.
std::string Shown(std::string_view text);

}  // namespace vokhost
