// vokhost conv: CP932 to UTF-8 and back through the library's streaming
// decoder and encoder, one block at a time, so that memory stays bounded
// whatever the input's length and a character cut between two reads
// converts whole.
#pragma once

#include "tools/vokhost/conv_options.h"
#include "tools/vokhost/vokhost_options.h"

namespace vokhost {

// Converts the files (or standard input) to standard output; returns the
// exit status.
int RunConv(const VokhostOptions& options, const ConvOptions& conv);

}  // namespace vokhost
