// The line loop of vokhost --lines and vokhost cut: one input read line by
// line, output flushed before each wait for more, over-long lines refused,
// and a tally of what the lines came to.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tools/vokhost/text_lines.h"

namespace vokhost {

struct LineTally {
  uint64_t lines = 0;
  uint64_t failed = 0;    // lines with a failure status, or not called
  uint64_t tooLong = 0;   // of those, lines longer than a host string
  uint64_t noMemory = 0;  // and lines without memory to hold them
  std::map<int32_t, uint64_t> failures;  // status -> lines
  uint64_t escaped = 0;                  // lines shown with \xHH escapes
};

// Where a line is, for its messages: "line 3: ", after `prefix` (which
// names the file when there are several).
struct LinePlace {
  const std::string* prefix = nullptr;
  uint64_t number = 0;
  // The input read so far from the line's start on: the line and what
  // follows it, for a caller that scans ahead. The bytes stay in place
  // until `reads` changes.
  std::string_view ahead;
  uint64_t reads = 0;  // reads of the input so far
};
std::string Where(const LinePlace& place);

// Counts a failure status on a line and says so on standard error.
void NoteFailure(LineTally* tally, const LinePlace& place, int32_t status);

// Runs `onLine` on every line of `fd`, which messages name `name`, and
// the place of each line after `prefix`. Returns kExitOk, or the exit
// status when reading or writing failed.
int ForEachLine(int fd, const std::string& name, LineTally* tally,
                const std::function<void(const TextLine& line,
                                         const LinePlace& place)>& onLine,
                const std::string& prefix = {});

// The closing line on standard error: "5 lines, status 0 StrNoError on
// every line", or what failed, and how many lines were shown with escapes.
std::string LineSummary(const LineTally& tally);

// The exit status that the tally gives.
int TallyExitStatus(const LineTally& tally);

}  // namespace vokhost
