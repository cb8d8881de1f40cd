// vokhost's command line: options, the command and its arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vokhost {

struct VokhostOptions {
  std::string pluginPath;  // empty: the plug-in beside the program
  std::optional<int32_t> mode;
  bool lines = false;
  bool raw = false;
  bool hex = false;
  bool help = false;
  bool version = false;
  std::string command;  // "methods" or "call"
  std::string method;
  std::vector<std::string> arguments;
};

// False with a message for a command line vokhost cannot use.
bool ParseVokhostOptions(const std::vector<std::string>& args,
                         VokhostOptions* options, std::string* error);

std::string VokhostUsage();

}  // namespace vokhost
