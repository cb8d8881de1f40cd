// vokhost's standard output and standard error, written with the system's
// own calls so that every failure shows. Output is buffered and goes out
// when the buffer fills and whenever FlushOutput is called.
#pragma once

#include <string>
#include <string_view>

namespace vokhost {

// Sets both streams to binary on Windows and notes whether each is a
// console; makes a closed pipe a failed write rather than a signal; call
// once, first.
void StartOutput();

void WriteOutput(std::string_view bytes);
// `bytes` and then `end`, a line end of a few bytes: as WriteOutput twice,
// in one step.
void WriteOutputLine(std::string_view bytes, std::string_view end);
// Room for `size` bytes (at most kMostReserved) at the end of the
// buffered output, to be written in place and then kept with CommitOutput;
// flushes first when the buffer has less room left.
inline constexpr size_t kMostReserved = size_t{1} << 19;
char* ReserveOutput(size_t size);
// Keeps the first `size` bytes of the room ReserveOutput gave.
void CommitOutput(size_t size);
// False once any write has failed; later writes are dropped.
bool FlushOutput();
// Whether a write has failed (without flushing).
bool OutputFailed();
// Flushes, and gives the exit status that ends the run: kExitOk when every
// write went out; kExitClosedOutput, quietly, when the reader of the output
// went away (a closed pipe); else kExitInputOutput with a message.
int FlushedExitStatus();

#if defined(_WIN32)
// Whether standard output is a console, which takes UTF-16 text.
bool OutputIsConsole();
void WriteOutputWide(std::wstring_view text);
#endif

// The output and messages of the calling thread kept in memory instead:
// output appended to *out, messages to *messages, until EndCapture. For a
// piece of work done on another thread, written out later in its place.
// Once *out would pass `most` bytes, the output counts as failed
// (OutputFailed) and nothing more is kept.
void CaptureOutput(std::string* out, std::string* messages, size_t most);
void EndCapture();
// Frees the calling thread's capture state, before the thread ends.
void EndCaptures();
// Whether the thread's capture stopped at its `most` bytes.
bool CaptureOverflowed();

// A message on standard error, in the terminal's encoding (UTF-16 on a
// Windows console). Unbuffered, and its failures are not reported.
void WriteMessage(std::string_view text);

}  // namespace vokhost
