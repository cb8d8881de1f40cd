// vokhost grep: the lines, or the CSV records, that hold a fixed string
// where a character starts, with grep -F's exit statuses.
#pragma once

#include <string>

#include "tools/vokhost/grep_options.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

// 0 when a line was selected, 1 when none was, 2 on an error.
int RunGrep(const VokhostOptions& options, const GrepOptions& grep);

// vokhost grep as a line command (tools/vokhost/line_commands.h): its
// options read, its help or the search.
int RunGrepCommand(const VokhostOptions& options, std::string* usageError);

}  // namespace vokhost
