// The inputs of a line command, one after another: each file opened (or
// standard input for "-" and for none given) and named for its messages,
// its lines handed to the command's work, and closed; a file that cannot
// be opened is reported and passed over. The command supplies only what it
// does with the lines.
#pragma once

#include <string>
#include <vector>

#include "tools/vokhost/csv_input.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/output_stream.h"

namespace vokhost {

// Runs `work` over `files` (none: standard input), the lines ending at
// `lineEnd`, counted in *tally. Work has:
//   void StartInput(const std::string& prefix);  // before an input's lines
//   void Line(const TextLine& line, const LinePlace& place);
//   void EndInput(const std::string& prefix);  // after an input read whole
// where `prefix` begins each line's message ("vokhost: file 'a.csv', ");
// and may have:
//   void StartFile(const std::string& file);  // the input as given, first
//   const CsvRules* Records();  // the CSV rules, or null to read lines
//   void Record(const CsvRecordView& record, const std::string& prefix);
// Returns kExitOk; kExitUsage when a file could not be opened (as every command
// treats such a file); the status of a read that failed; or, when the output
// failed, at once the status its input ended with (its message is out). A
// template, so that the work on each line is compiled into the loop.
template <typename Work>
int ForEachInput(const std::vector<std::string>& files, char lineEnd,
                 LineTally* tally, Work& work) {
  std::vector<std::string> inputs = files;
  if (inputs.empty()) inputs.push_back("-");
  int status = kExitOk;
  for (const std::string& file : inputs) {
    int fd = 0;
    std::string name;
    if (!OpenNamedInput(file, &fd, &name)) {
      status = kExitUsage;
      continue;
    }
    // Every line's message names the program and the input, one or many.
    const std::string prefix = "vokhost: " + name + ", ";
    if constexpr (requires { work.StartFile(file); }) work.StartFile(file);
    work.StartInput(prefix);
    const CsvRules* records = nullptr;
    if constexpr (requires { work.Records(); }) records = work.Records();
    int ended = kExitOk;
    if (records != nullptr) {
      if constexpr (requires { work.Records(); })
        ended = ForEachCsvRecord(
            fd, name, prefix, *records, tally,
            [&](const CsvRecordView& record) { work.Record(record, prefix); });
    } else {
      ended = ForEachLine(
          fd, name, tally,
          [&](const TextLine& line, const LinePlace& place) {
            work.Line(line, place);
          },
          prefix, lineEnd);
    }
    if (ended == kExitOk) work.EndInput(prefix);
    CloseInput(fd);
    if (OutputFailed()) return ended;
    if (ended != kExitOk) status = ended;
  }
  return status;
}

}  // namespace vokhost
