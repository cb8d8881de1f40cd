// vokhost's command line: options, the command and its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokhost {

struct VokhostOptions {
  std::string pluginPath;  // empty: the plug-in beside the program
  std::optional<int32_t> mode;
  bool lines = false;
  bool raw = false;
  bool hex = false;
  bool quiet = false;           // no status line or summary when all went well
  bool zeroTerminated = false;  // -z: lines end at NUL, not LF
  bool help = false;
  bool version = false;
  std::string command;  // "methods", "call" or "cut"
  std::string method;
  std::vector<std::string> arguments;  // call's, or all of cut's
};

// The byte that ends the lines read: NUL with -z, else LF.
inline char LineEnd(const VokhostOptions& options) {
  return options.zeroTerminated ? '\0' : '\n';
}

// False with a message for a command line vokhost cannot use.
bool ParseVokhostOptions(const std::vector<std::string>& args,
                         VokhostOptions* options, std::string* error);

// Whether `arg` is one of the options that come before the command.
bool IsVokhostOption(std::string_view arg);

std::string VokhostUsage();

// The cut's part of the usage, which vokhost cut --help prints.
std::string CutUsage();

}  // namespace vokhost
