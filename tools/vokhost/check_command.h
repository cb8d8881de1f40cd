// vokhost check: what a CP932 file holds, one line per file, from the
// library's inspection run block by block.
#pragma once

#include "tools/vokhost/conv_options.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

// Reports on each file (or standard input); returns the exit status.
int RunCheck(const VokhostOptions& options, const ConvOptions& check);

}  // namespace vokhost
