// Shift_JIS results shown in an encoding that cannot hold all of them: each
// character without a form there, and each byte that is no Shift_JIS, is
// written as \xHH, and everything else is shown as text. A NUL byte, which
// converts but shows as nothing, is escaped too.
#pragma once

#include <string>
#include <string_view>

namespace vokhost {

// Shows `bytes` through `show`, which converts text that it can show (and
// only such text) into `out`. Returns whether no byte had to be escaped.
bool ShowWithEscapes(std::string_view bytes,
                     bool (*show)(std::string_view piece, std::string* out),
                     std::string* text);

}  // namespace vokhost
