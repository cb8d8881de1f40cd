// vokhost cut: the fields of each Shift_JIS line, cut by the library at
// the separators it accepts, exactly as it cuts each line on its own.
#pragma once

#include <string>

#include "tools/vokhost/cut_options.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

// Runs the cut over its files (or standard input); returns the exit
// status. No plug-in is needed.
int RunCut(const VokhostOptions& options, const CutOptions& cut);

// vokhost cut as a line command (tools/vokhost/line_commands.h): its
// options read, its help or the cut.
int RunCutCommand(const VokhostOptions& options, std::string* usageError);

}  // namespace vokhost
