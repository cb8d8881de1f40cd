// Runs the built vokhost program as a child process, with files for its
// standard input, output and error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vokhost_test {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Where the child's standard output goes.
enum class OutputTo {
  File,        // a file, read back into Outcome::out
  Unwritable,  // a device that is full (Linux) or a handle open for reading
  Closed,      // no standard output at all
  ClosedPipe,  // a pipe whose reading end is closed
};

// Runs vokhost (beside this test program) with `args` (UTF-8; UTF-16 on
// Windows' command line) and `input` on its standard input. On Linux the
// child's LC_ALL is `locale`.
Outcome RunVokhost(const std::vector<std::string>& args,
                   std::string_view input = {}, const char* locale = "C.UTF-8",
                   OutputTo output = OutputTo::File);

#if !defined(_WIN32)
// Runs vokhost with `first` on a pipe that stays open as its standard
// input, and its standard output a pipe whose reader has gone: the exit
// code once it ends, or -1 if it still runs after `seconds`.
int ExitWithInputOpenAndOutputClosed(const std::vector<std::string>& args,
                                     std::string_view first, int seconds);

// Runs vokhost with a pipe on its standard input, writes `first` to it and
// returns what arrives on standard output within `seconds` while the input
// stays open; then ends the input and the program.
std::string OutputWhileInputOpen(const std::vector<std::string>& args,
                                 std::string_view first, size_t expectedBytes,
                                 int seconds);
#endif

// A file in this test program's scratch folder, removed at exit; `name` is
// UTF-8. Returns its path in UTF-8.
std::string ScratchFile(const std::string& name, std::string_view bytes);

// The path of a scratch file of `size` bytes that take no disk space:
// `head`, zero bytes, and `tail` as its last bytes.
std::string SparseScratchFile(const std::string& name, uint64_t size,
                              std::string_view head = "x",
                              std::string_view tail = {});

}  // namespace vokhost_test
