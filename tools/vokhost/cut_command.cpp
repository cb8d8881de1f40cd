#include "tools/vokhost/cut_command.h"

#include <optional>
#include <string>
#include <vector>

#include "ops/status.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/library_mode.h"
#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/result_output.h"
#include "tools/vokhost/separator_hits.h"

namespace vokhost {
namespace {

struct Cutter {
  const VokhostOptions* options = nullptr;
  const CutOptions* cut = nullptr;
  std::optional<FieldRange> run;  // the fields, when they are neighbours
  // The hits that place such a run in a line that has them all: up to the
  // one that ends it, or that starts it when it runs to the line's end.
  uint32_t runHits = 0;
  SeparatorHits hits;
  std::string out;  // the joined fields of one line
};

void Write(Cutter& cutter, std::string_view bytes, const TextLine& line,
           LineTally* tally) {
  if (cutter.options->raw) {  // the common case, in one step
    WriteOutputLine(bytes, line.ending);
  } else if (!WriteStringResult(bytes, line.ending, *cutter.options)) {
    ++tally->escaped;
  }
}

// One run of neighbouring fields, as the line has them: from the start of
// the first to the end of the last (or of the line). `at` is the line's
// first separator. False when the search failed.
bool WriteRun(Cutter& cutter, size_t at, const TextLine& line,
              LineTally* tally) {
  const FieldRange& run = *cutter.run;
  const size_t length = cutter.hits.separator.size();
  int found = 1;
  uint32_t number = 1;  // the field that the separator at `at` ends
  size_t start = 0;
  for (; number < run.first; ++number) {
    if (found == 0) {  // the line has fewer fields
      Write(cutter, {}, line, tally);
      return true;
    }
    start = at + length;
    found = NextHit(&cutter.hits, &at);
    if (found < 0) return false;
  }
  for (; found == 1 && number < run.last; ++number) {
    found = NextHit(&cutter.hits, &at);
    if (found < 0) return false;
  }
  const size_t end = found == 1 ? at : line.text.size();
  Write(cutter, line.text.substr(start, end - start), line, tally);
  return true;
}

// Any other list: the selected fields joined by the output delimiter (the
// separator as given unless --output-delimiter says otherwise).
bool WriteJoined(Cutter& cutter, size_t at, const TextLine& line,
                 LineTally* tally) {
  const CutOptions& cut = *cutter.cut;
  const std::string& delimiter =
      cut.hasOutputDelimiter ? cut.outputDelimiter : cut.separator;
  const uint32_t lastNamed = cut.fields.ranges.back().last;
  cutter.out.clear();
  bool first = true;
  int found = 1;
  size_t start = 0;
  for (uint64_t number = 1;; ++number) {
    if (number > lastNamed && !cut.fields.complement) break;
    const size_t end = found == 1 ? at : line.text.size();
    if (number > kLastFieldNumber ||
        SelectsField(cut.fields, static_cast<uint32_t>(number))) {
      if (!first) cutter.out += delimiter;
      cutter.out.append(line.text.substr(start, end - start));
      first = false;
    }
    if (found == 0) break;
    start = at + cutter.hits.separator.size();
    found = NextHit(&cutter.hits, &at);
    if (found < 0) return false;
  }
  Write(cutter, cutter.out, line, tally);
  return true;
}

void CutLine(Cutter& cutter, const TextLine& line, const LinePlace& place,
             LineTally* tally) {
  BeginLine(&cutter.hits, line, place);
  if (cutter.runHits > 0) {
    if (const uint64_t* hit = TakeHits(&cutter.hits, cutter.runHits)) {
      const FieldRange& run = *cutter.run;
      const uint64_t origin = cutter.hits.lineStart;
      const size_t start =
          run.first > 1 ? static_cast<size_t>(hit[run.first - 2] - origin) +
                              cutter.hits.separator.size()
                        : 0;
      const size_t end = run.last == kLastFieldNumber
                             ? line.text.size()
                             : static_cast<size_t>(hit[run.last - 1] - origin);
      Write(cutter, line.text.substr(start, end - start), line, tally);
      return;
    }
  }
  size_t at = 0;
  const int found = NextHit(&cutter.hits, &at);
  bool done = found >= 0;
  if (found == 0) {
    if (!cutter.cut->onlyDelimited) Write(cutter, line.text, line, tally);
  } else if (done) {
    done = cutter.run && !cutter.cut->hasOutputDelimiter
               ? WriteRun(cutter, at, line, tally)
               : WriteJoined(cutter, at, line, tally);
  }
  // A failed line writes nothing more; the library fails only when its
  // working memory is refused.
  if (!done) NoteFailure(tally, place, StrErrNoMemory);
}

}  // namespace

int RunCut(const VokhostOptions& options, const CutOptions& cut) {
  Cutter cutter;
  cutter.options = &options;
  cutter.cut = &cut;
  cutter.run = SingleRun(cut.fields);
  if (cutter.run && !cut.hasOutputDelimiter) {
    const FieldRange& run = *cutter.run;
    cutter.runHits = run.last == kLastFieldNumber ? run.first - 1 : run.last;
    if (cutter.runHits == 0) cutter.runHits = 1;  // -f 1-: has it one?
  }

  const char lineEnd =
      options.zeroTerminated || cut.zeroTerminated ? '\0' : '\n';
  std::vector<std::string> files = cut.files;
  if (files.empty()) files.push_back("-");
  LineTally tally;
  tally.quiet = options.quiet;
  int unreadable = kExitOk;
  for (const std::string& file : files) {
    int fd = 0;
    std::string name = "standard input";
    if (file != "-") {
      std::string error;
      if (!OpenInputFile(file, &fd, &error)) {
        WriteMessage("vokhost: " + error + "\n");
        unreadable = kExitUsage;  // as every command treats such a file
        continue;
      }
      name = "file '" + file + "'";
    } else {
      fd = OpenStandardInput();
    }
    StartHits(&cutter.hits, cut.separator, LibraryFlags(options.mode), lineEnd);
    const int ended = ForEachLine(
        fd, name, &tally,
        [&](const TextLine& line, const LinePlace& place) {
          CutLine(cutter, line, place, &tally);
        },
        files.size() > 1 ? name + ", " : std::string(), lineEnd);
    CloseInput(fd);
    if (OutputFailed()) return ended;  // its message is out
    if (ended != kExitOk) unreadable = ended;
  }
  if (const int status = FlushedExitStatus(); status != kExitOk) return status;
  const int status = TallyExitStatus(tally);
  if (status != kExitOk) WriteMessage(LineSummary(tally) + "\n");
  return unreadable != kExitOk ? unreadable : status;
}

}  // namespace vokhost
