// The inputs of a command that reads each one whole (conv, check): each
// file opened (or standard input for "-" and for none given) and named
// for its messages, handed to the command's work, and closed; a file that
// cannot be opened is reported and passed over with the usage status.
#pragma once

#include <string>
#include <vector>

#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/output_stream.h"

namespace vokhost {

// Runs `work(fd, file, name, &worst)` over `files` (none: standard input),
// where `file` is the input as given and `name` its name for messages;
// work folds its own status into worst and returns false to stop. Stops
// too once the output has failed. Returns the output's status when it
// failed, else worst.
template <typename Work>
int ForEachWholeInput(const std::vector<std::string>& files, Work work) {
  std::vector<std::string> inputs = files;
  if (inputs.empty()) inputs.push_back("-");
  int worst = kExitOk;
  for (const std::string& file : inputs) {
    int fd = 0;
    std::string name;
    if (!OpenNamedInput(file, &fd, &name)) {
      worst = kExitUsage;
      continue;
    }
    const bool goOn = work(fd, file, name, &worst);
    CloseInput(fd);
    if (!goOn || OutputFailed()) break;
  }
  if (const int status = FlushedExitStatus(); status != kExitOk) return status;
  return worst;
}

}  // namespace vokhost
