/*
 * Keeps the one table that ties a line command's name to the function running it, and answers
 * lookups by name and the list of names from it. A command that parses and runs in separate steps
 * goes through a template that joins them into a single function of the signature the table needs.
 */
#include "tools/vokhost/line_commands.h"

#include "tools/vokhost/check_command.h"
#include "tools/vokhost/conv_command.h"
#include "tools/vokhost/cut_command.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/grep_command.h"
#include "tools/vokhost/output_stream.h"

namespace vokhost {
namespace {

// A command whose command line `Parse` reads into `Options`: its help, or
// `Run` with them.
template <
    typename Options,
    bool (*Parse)(const std::vector<std::string>&, Options*, std::string*),
    std::string (*Usage)(), int (*Run)(const VokhostOptions&, const Options&)>
int RunParsed(const VokhostOptions& options, std::string* usageError) {
  Options parsed;
  if (!Parse(options.arguments, &parsed, usageError)) return kExitUsage;
  // Help is honoured only once the whole parse has succeeded.
  if (parsed.help) {
    WriteOutput(Usage());
    return FlushedExitStatus();
  }
  return Run(options, parsed);
}

constexpr LineCommand kLineCommands[] = {
    {"cut", &RunCutCommand},
    {"grep", &RunGrepCommand},
    {"conv", &RunParsed<ConvOptions, ParseConvOptions, ConvUsage, RunConv>},
    {"check", &RunParsed<ConvOptions, ParseCheckOptions, CheckUsage, RunCheck>},
};

}  // namespace

const LineCommand* FindLineCommand(std::string_view name) {
  // The result points into a static table, so callers may keep it without owning it.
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
