// vokhost's standard output and standard error, written with the system's
// own calls so that every failure shows. Output is buffered and goes out
// when the buffer fills and whenever FlushOutput is called.
#pragma once

#include <string>
#include <string_view>

namespace vokhost {

// Sets both streams to binary on Windows and notes whether each is a
// console; call once, first.
void StartOutput();

void WriteOutput(std::string_view bytes);
// False once any write has failed; later writes are dropped.
bool FlushOutput();
// The reason of the first failed write, as a message.
std::string OutputErrorText();

#if defined(_WIN32)
// Whether standard output is a console, which takes UTF-16 text.
bool OutputIsConsole();
void WriteOutputWide(std::wstring_view text);
#endif

// A message on standard error, in the terminal's encoding (UTF-16 on a
// Windows console). Unbuffered, and its failures are not reported.
void WriteMessage(std::string_view text);

}  // namespace vokhost
