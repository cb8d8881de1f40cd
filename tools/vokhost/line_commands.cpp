#include "tools/vokhost/line_commands.h"

#include "tools/vokhost/cut_command.h"
#include "tools/vokhost/grep_command.h"

namespace vokhost {
namespace {

constexpr LineCommand kLineCommands[] = {
    {"cut", &RunCutCommand},
    {"grep", &RunGrepCommand},
};

}  // namespace

const LineCommand* FindLineCommand(std::string_view name) {
  for (const LineCommand& command : kLineCommands)
    if (command.name == name) return &command;
  return nullptr;
}

std::vector<std::string_view> LineCommandNames() {
  std::vector<std::string_view> names;
  for (const LineCommand& command : kLineCommands)
    names.push_back(command.name);
  return names;
}

}  // namespace vokhost
