// The line loop of vokhost --lines and vokhost cut: one input read line by
// line, output flushed before each wait for more, over-long lines refused,
// and a tally of what the lines came to.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "sjis/debug_check.h"
#include "tools/vokhost/input_encoding.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/text_lines.h"

namespace vokhost {

struct LineTally {
  uint64_t lines = 0;
  uint64_t failed = 0;    // lines with a failure status, or not called
  uint64_t tooLong = 0;   // of those, lines longer than a host string
  uint64_t noMemory = 0;  // and lines without memory to hold them
  uint64_t unclosed = 0;  // CSV records whose quotes the input left open
  std::map<int32_t, uint64_t> failures;  // status -> lines
  uint64_t escaped = 0;                  // lines shown with \xHH escapes
  // The encoding an input was taken for instead of Shift_JIS ("UTF-8",
  // "UTF-16": OtherEncodingOf), said so unless `quiet`; empty while none
  // was. The later inputs are not checked.
  std::string_view looksLike;
  bool quiet = false;
};

// Where a line is, for its messages: "line 3: ", after `prefix` (which
// names the file when there are several).
struct LinePlace {
  const std::string* prefix = nullptr;
  uint64_t number = 0;
  // The input read so far from the line's start on: the line and what
  // follows it, for a caller that scans ahead. Lines of the same `block`
  // lie in the same bytes, which stay in place until it changes.
  std::string_view ahead;
  uint64_t block = 0;
  FirstBlock firstBlock;  // until it is decided, each read adds to it
};
std::string Where(const LinePlace& place);

// Counts a failure status on a line and says so on standard error.
void NoteFailure(LineTally* tally, const LinePlace& place, int32_t status);

// What ForEachLine does with the reader's other events: reads more input
// (flushing the output first; until the input's first block is complete,
// each read adds to it, to look whether the input is UTF-8 or UTF-16), reports
// a line it skips, or ends the run. kGoOnReading, or the exit status that ends
// it (kExitOk at the end).
inline constexpr int kGoOnReading = -1;
int TakeLineEvent(LineEvent event, LineReader* reader, const std::string& name,
                  LineTally* tally, LinePlace* place);

// A piece of a regular file read on its own: from its read offset up to
// `stopAt` (a line start, or -1 for the input's end), its first line
// numbered `firstLine` in messages.
struct LinePiece {
  int64_t stopAt = -1;
  uint64_t firstLine = 1;
};

// Runs `onLine(line, place)` on every line of `fd`, which messages name
// `name`, and the place of each line after `prefix`; lines end at `lineEnd`
// (LF, which takes a CR before it too, or NUL); `piece` says where it
// stops. Returns kExitOk, or
// the exit status when reading or writing failed. A template, so that the
// work on each line is compiled into the loop.
template <typename OnLine>
int ForEachLine(int fd, const std::string& name, LineTally* tally,
                OnLine&& onLine, const std::string& prefix = {},
                char lineEnd = '\n', const LinePiece& piece = {}) {
  LineReader reader;
  StartLineReader(&reader, fd, kLongestHostString, lineEnd);
  reader.stopAt = piece.stopAt;
  LinePlace place;
  place.prefix = &prefix;
  place.number = piece.firstLine - 1;
  for (;;) {
    TextLine line;
    const LineEvent event = NextLine(&reader, &line);
    if (event != LineEvent::Line || OutputFailed()) {
      const int status = TakeLineEvent(event, &reader, name, tally, &place);
      if (status != kGoOnReading) return status;
      continue;
    }
    ++tally->lines;
    ++place.number;
    // A line read back from its spill lies alone in bytes of its own; any
    // other in the reader's buffer. One call of onLine, which is inlined.
    const bool alone = reader.whole != nullptr;
    if (alone) {
      ++place.block;
      place.ahead = std::string_view(line.text.data(),
                                     line.text.size() + line.ending.size());
    } else {
      VOK_DCHECK(line.text.data() >= reader.data);
      VOK_DCHECK(line.text.data() + line.text.size() <=
                 reader.data + reader.end);
      place.ahead = std::string_view(
          line.text.data(),
          static_cast<size_t>(reader.data + reader.end - line.text.data()));
    }
    onLine(line, place);
    if (alone) ++place.block;  // the lines after it are in the buffer
  }
}

// The closing line on standard error: "5 lines, status 0 StrNoError on
// every line", or what failed, and how many lines were shown with escapes.
std::string LineSummary(const LineTally& tally);

// The exit status that the tally gives.
int TallyExitStatus(const LineTally& tally);

}  // namespace vokhost
