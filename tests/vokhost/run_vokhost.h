// Runs the built vokhost program as a child process, with files for its
// standard input, output and error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vokhost_test {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs vokhost (beside this test program) with `args` and `input` on its
// standard input. On Linux the child's LC_ALL is `locale`.
Outcome RunVokhost(const std::vector<std::string>& args,
                   std::string_view input = {}, const char* locale = "C.UTF-8");

// A file in this test program's scratch folder, removed at exit.
std::string ScratchFile(const std::string& name, std::string_view bytes);

}  // namespace vokhost_test
