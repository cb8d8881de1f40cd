// Separators a user guesses: a text argument that is exactly a C escape
// (\t, \n, \r, \0) stays those two characters, as every text argument
// does, and vokhost says on standard error how to write the byte meant.
#pragma once

#include <string>
#include <string_view>

namespace vokhost {

// The note for `text`, or empty when it is no such escape.
std::string EscapeNote(std::string_view text);

}  // namespace vokhost
