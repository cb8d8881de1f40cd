// vokhost cut: the fields of each Shift_JIS line, cut by the plug-in's own
// methods, so that a separator matches only where the library says it does.
#pragma once

#include "tools/vokhost/cut_options.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

// Runs the cut over its files (or standard input) with the plug-in loaded;
// returns the exit status.
int RunCut(const VokhostOptions& options, const CutOptions& cut);

}  // namespace vokhost
