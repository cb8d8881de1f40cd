/*
 * Handles whatever in a line loop is not an ordinary line: it refills the reader, reports lines
 * that are skipped, checks the encoding of the input's start, and turns the tally into a closing
 * summary and an exit status. The loop in the header calls TakeLineEvent and goes on only while it
 * answers kGoOnReading. The tally outlives a single input, while the place belongs to one, so
 * counts add up over files and line numbers start afresh.
 */
#include "tools/vokhost/line_loop.h"

#include <cerrno>
#include <cstring>

#include "sjis/debug_check.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_encoding.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/status_names.h"

namespace vokhost {

namespace {

// Warns once when the input's first block, which the reads so far may
// complete, is UTF-8 or UTF-16.
void CheckEncoding(const LineReader& reader, const std::string& name,
                   LineTally* tally, FirstBlock* first) {
  // The finding is stored even when `quiet` drops the warning, because LineSummary still uses it
  // to choose its advice.
  tally->looksLike = TakeFirstBlock(
      first,
      std::string_view(reader.data + reader.fresh, reader.end - reader.fresh),
      reader.atEnd, reader.lineEnd == '\0');
  if (tally->looksLike.empty() || tally->quiet) return;
  WriteMessage("vokhost: " + name + " looks like " +
               std::string(tally->looksLike) +
               ", not Shift_JIS: convert it with " +
               ConversionFrom(tally->looksLike) + "\n");
}

}  // namespace

std::string Where(const LinePlace& place) {
  return *place.prefix + "line " + std::to_string(place.number) + ": ";
}

void NoteFailure(LineTally* tally, const LinePlace& place, int32_t status) {
  ++tally->failed;
  ++tally->failures[status];
  WriteMessage(Where(place) + StatusText(status) + "\n");
}

int TakeLineEvent(LineEvent event, LineReader* reader, const std::string& name,
                  LineTally* tally, LinePlace* place) {
  if (event == LineEvent::End) return kExitOk;
  // A closed output ends the run at once, not at the end of the input.
  if (OutputFailed()) return FlushedExitStatus();
  if (event == LineEvent::NeedInput) {
    // Whatever is done goes out before the read, which may wait.
    if (const int status = FlushedExitStatus(); status != kExitOk)
      return status;
    if (!ReadMoreInput(reader)) {
      WriteMessage("vokhost: cannot read " + name + ": " +
                   std::strerror(errno) + "\n");
      return kExitInputOutput;
    }
    // The read may move or replace the buffer's bytes, so a caller that scanned ahead must see a
    // new block number and drop what it kept.
    ++place->block;
    if (tally->looksLike.empty())
      CheckEncoding(*reader, name, tally, &place->firstBlock);
    return kGoOnReading;
  }
  // An ordinary Line event comes here only when the output has failed, and that case has already
  // returned above.
  VOK_DCHECK(event == LineEvent::TooLong || event == LineEvent::NoMemory);
  ++tally->lines;
  ++place->number;
  const bool tooLong = event == LineEvent::TooLong;
  ++tally->failed;
  ++(tooLong ? tally->tooLong : tally->noMemory);
  WriteMessage(Where(*place) +
               (tooLong ? "longer than the host's longest string (" +
                              std::to_string(kLongestHostString) +
                              " bytes); skipped"
                        : "no memory to hold it; skipped") +
               "\n");
  return kGoOnReading;
}

std::string LineSummary(const LineTally& tally) {
  const std::string lines =
      std::to_string(tally.lines) + (tally.lines == 1 ? " line" : " lines");
  std::string summary =
      tally.failed == 0
          ? lines + ", " + StatusText(0) + " on every line"
          : std::to_string(tally.failed) + " of " + lines + " failed:";
  // Only the first part added follows a space; later ones follow a comma. With 5 lines, one
  // failing with a status and one too long, the text reads "2 of 5 lines failed: 1 with ..., 1 too
  // long".
  const char* separator = " ";
  const auto add = [&](uint64_t count, const std::string& what) {
    if (count == 0) return;
    summary += separator + std::to_string(count) + " " + what;
    separator = ", ";
  };
  for (const auto& [status, count] : tally.failures)
    add(count, "with " + StatusText(status));
  add(tally.tooLong, "too long");
  add(tally.noMemory, "without memory to hold them");
  add(tally.unclosed, "in a record whose quotes are not closed");
  if (tally.escaped > 0)
    summary +=
        "; " + std::to_string(tally.escaped) +
        (tally.escaped == 1 ? " line was" : " lines were") +
        " shown with \\xHH for bytes the terminal cannot show " +
        (!tally.looksLike.empty()
             ? "(the input looks like " + std::string(tally.looksLike) + ": " +
                   ConversionFrom(tally.looksLike) + " converts it)"
             : std::string("(--raw gives the bytes)"));
  return summary;
}

int TallyExitStatus(const LineTally& tally) {
  // Escaped lines alone are enough for a failure status, since their output differs from the
  // input's bytes.
  return tally.failed == 0 && tally.escaped == 0 ? kExitOk : kExitFailureStatus;
}

}  // namespace vokhost
