// vokhost's line commands, which need no plug-in: each reads its own
// options and files from the arguments after its name and runs over its
// inputs with the C library (ForEachInput, tools/vokhost/input_loop.h). A
// new command is one row of the table in line_commands.cpp, with its
// options table (tools/vokhost/option_table.h) and its work per line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

struct LineCommand {
  std::string_view name;
  // Runs the command on options.arguments; the exit status. A command line
  // it cannot use sets *usageError (vokhost says it, after the command's
  // name, with its usage hint) and gives kExitUsage.
  int (*run)(const VokhostOptions& options, std::string* usageError);
};

// The line command named `name`, or null.
const LineCommand* FindLineCommand(std::string_view name);

// The line commands' names, in the table's order.
std::vector<std::string_view> LineCommandNames();

}  // namespace vokhost
