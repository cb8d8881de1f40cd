/*
 * Searches lines or CSV records for a fixed string and writes or counts those selected. RunGrep
 * fills a Grepper and hands ForEachInput a Work object, whose callbacks pass each line or record
 * to Take; Take sets the header apart, picks the field, tests it and writes the result. The header
 * flag, the field number and the count start afresh with each input, while anySelected and failed
 * last for the whole run and decide the exit status at its end.
 */
#include "tools/vokhost/grep_command.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/vokstr.h"
#include "ops/status.h"
#include "tools/vokhost/csv_input.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/field_list.h"
#include "tools/vokhost/input_loop.h"
#include "tools/vokhost/library_mode.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/result_output.h"
#include "tools/vokhost/terminal_encoding.h"

namespace vokhost {
namespace {

// The state that the callbacks share during one run. Its pointers are borrowed from RunGrep's
// arguments and locals and from the current record, so a Grepper must not outlive that call.
struct Grepper {
  const VokhostOptions* options = nullptr;
  const GrepOptions* grep = nullptr;
  unsigned patternFlags = 0;    // -i, or a --mode that folds
  unsigned separatorFlags = 0;  // as cut finds separators
  LineTally* tally = nullptr;
  CsvRules csv;                                   // --csv: how records are read
  const std::vector<CsvField>* fields = nullptr;  // the record's
  std::string lead;  // "FILE:" before each line when there are several
  bool headerNext = false;
  uint32_t field = 0;     // the field looked in (0: the whole line)
  uint64_t selected = 0;  // in this input
  bool anySelected = false;
  bool failed = false;  // an error that makes the exit status 2
  // RecordField returns a view into this buffer, so the next call for any CSV field makes the
  // earlier view stale.
  std::string content;  // a CSV field's content
};

// Whether `text` holds the pattern at a character start; an empty pattern
// is in every text.
bool Holds(Grepper& g, std::string_view text) {
  const std::string& pattern = g.grep->pattern;
  // Has to come before the search: on an empty line the test at < text.size() below would be 0 <
  // 0, and the empty pattern would miss it.
  if (pattern.empty()) return true;
  size_t at = 0;
  const int status = vok_find(text.data(), text.size(), pattern.data(),
                              pattern.size(), g.patternFlags, 0, &at);
  if (status != VOK_OK) g.failed = true;  // only memory the library lacks
  // A position equal to the text's size means that nothing was found, so success of the call alone
  // is not a match.
  return status == VOK_OK && at < text.size();
}

// Field `number` (from 1) of a line cut at the separator, as cut cuts it;
// none when the line has fewer fields.
std::optional<std::string_view> LineField(const Grepper& g,
                                          std::string_view text,
                                          uint32_t number) {
  const std::string& separator = g.grep->separator;
  size_t start = 0;
  // For a, tab, bc, tab, d and number 2, the first pass finds the separator at 1 and moves start
  // to 2; the second finds one at 4 and returns the two bytes bc. Number 4 gives nullopt, because
  // the third field already reaches the end of the text.
  for (uint32_t i = 1;; ++i) {
    size_t at = text.size();
    if (vok_find(text.data(), text.size(), separator.data(), separator.size(),
                 g.separatorFlags, start, &at) != VOK_OK)
      at = text.size();
    if (i == number) return text.substr(start, at - start);
    if (at == text.size()) return std::nullopt;
    start = at + separator.size();
  }
}

// Field `number` of a CSV record: its content, quotes taken off.
std::optional<std::string_view> RecordField(Grepper& g, std::string_view bytes,
                                            uint32_t number) {
  const std::vector<CsvField>& fields = *g.fields;
  if (number > fields.size()) return std::nullopt;
  const CsvField& f = fields[number - 1];
  g.content.clear();
  AppendUnquoted(bytes.substr(f.start, f.end - f.start), &g.content);
  return std::string_view(g.content);
}

std::optional<std::string_view> FieldOf(Grepper& g, std::string_view bytes,
                                        uint32_t number) {
  return g.grep->csv ? RecordField(g, bytes, number)
                     : LineField(g, bytes, number);
}

void Write(Grepper& g, std::string_view bytes, std::string_view ending) {
  if (!g.lead.empty()) WriteOutput(g.lead);
  if (!WriteStringResult(bytes, ending, *g.options)) ++g.tally->escaped;
}

// The header: the number of the field -f names, or a message.
void ReadHeader(Grepper& g, std::string_view bytes, const std::string& prefix,
                std::string_view ending) {
  const std::string& name = g.grep->fieldName;
  if (!name.empty()) {
    g.field = 0;
    // The loop ends at the first number for which the header has no field. Names are compared byte
    // for byte, and the first of several equal ones is taken.
    for (uint32_t number = 1; number < kLastFieldNumber; ++number) {
      const std::optional<std::string_view> field = FieldOf(g, bytes, number);
      if (!field) break;
      if (*field == name) {
        g.field = number;
        break;
      }
    }
    if (g.field == 0) {
      g.failed = true;
      WriteMessage(prefix + "grep: no field named '" +
                   Shown(g.grep->fieldNameText) + "' in the header\n");
    }
  }
  // The header is written even when the name was not found, and it does not add to selected. With
  // -c it is left out.
  if (!g.grep->count) Write(g, bytes, ending);
}

// One line, or one CSV record: its bytes without its last line end.
void Take(Grepper& g, std::string_view bytes, std::string_view ending,
          const std::string& prefix) {
  if (g.headerNext) {
    g.headerNext = false;
    return ReadHeader(g, bytes, prefix, ending);
  }
  // The name was not in this input's header. Field 0 would otherwise mean the whole line, so the
  // rest of this input is passed over instead of being searched in the wrong place.
  if (g.grep->header && !g.grep->fieldName.empty() && g.field == 0) return;
  bool holds = false;
  // A line with too few fields leaves holds false, so it is not selected normally but is selected
  // with -v.
  if (g.field == 0) {
    holds = Holds(g, bytes);
  } else if (const auto field = FieldOf(g, bytes, g.field)) {
    holds = Holds(g, *field);
  }
  if (holds == g.grep->invert) return;
  ++g.selected;
  g.anySelected = true;
  if (!g.grep->count) Write(g, bytes, ending);
}

}  // namespace

int RunGrep(const VokhostOptions& options, const GrepOptions& grep) {
  Grepper g;
  g.options = &options;
  g.grep = &grep;
  g.separatorFlags = LibraryFlags(options.mode);
  // -i folds the pattern alone; separators keep to the flags of the mode, so -i does not change
  // where fields are cut.
  g.patternFlags =
      grep.fold || (options.mode && g.separatorFlags) ? VOK_FOLD_ASCII : 0u;
  LineTally tally;
  tally.quiet = options.quiet;
  g.tally = &tally;
  g.csv.separator = grep.separator;
  g.csv.flags = g.separatorFlags;
  const char lineEnd =
      options.zeroTerminated || grep.zeroTerminated ? '\0' : '\n';

  struct Work {
    Grepper& g;
    const std::string* prefix = nullptr;
    void StartFile(const std::string& file) {
      // With two or more files each line gets its file's name, as in a.txt: before the text; with
      // one file or none the lead stays empty.
      g.lead = g.grep->files.size() < 2
                   ? std::string()
                   : (file == "-" ? "(standard input)" : file) + ":";
    }
    void StartInput(const std::string& named) {
      g.headerNext = g.grep->header;
      // Goes back to the number from the options, 0 for a name, so that ReadHeader finds the name
      // anew in each input, whose columns may be in another order.
      g.field = g.grep->field;
      g.selected = 0;
      // Keeps the address of the caller's string, which therefore has to last until the input's
      // last line has been taken.
      prefix = &named;
    }
    void Line(const TextLine& line, const LinePlace&) {
      Take(g, line.text, line.ending, *prefix);
    }
    const CsvRules* Records() const { return g.grep->csv ? &g.csv : nullptr; }
    void Record(const CsvRecordView& record, const std::string& named) {
      // The record is still searched and may be written, but failed makes the exit status 2 even
      // if it matches.
      if (record.openLine != 0) {
        g.failed = true;
        WriteMessage(named + "line " + std::to_string(record.openLine) +
                     ": a quoted field starts here and the input ends "
                     "before its closing quote; its record is read as it "
                     "stands\n");
      }
      // Must be set before Take, since RecordField reads the field bounds from here.
      g.fields = record.fields;
      Take(g, record.bytes, record.ending, named);
    }
    void EndInput(const std::string&) {
      if (!g.grep->count) return;
      if (!g.lead.empty()) WriteOutput(g.lead);
      // The terminator is added as a single char, so a NUL becomes part of the string instead of
      // ending it.
      WriteOutput(std::to_string(g.selected) + (lineEnd == '\0' ? '\0' : '\n'));
    }
    char lineEnd;
  };
  Work work{g, nullptr, lineEnd};
  const int inputs = ForEachInput(grep.files, lineEnd, &tally, work);
  if (OutputFailed()) return inputs;
  // Output is flushed before the search's own status is worked out, so a failed write is reported
  // in preference to a match.
  if (const int status = FlushedExitStatus(); status != kExitOk) return status;
  if (tally.failed > 0) {
    WriteMessage(LineSummary(tally) + "\n");
    g.failed = true;
  }
  // Errors outrank matches: a run that selected lines in one input and met an error in another
  // still ends with 2.
  if (inputs != kExitOk || g.failed) return kExitUsage;
  return g.anySelected ? kExitOk : kExitFailureStatus;
}

int RunGrepCommand(const VokhostOptions& options, std::string* usageError) {
  GrepOptions grep;
  if (!ParseGrepOptions(options.arguments, &grep, usageError))
    return kExitUsage;
  if (grep.help) {
    WriteOutput(GrepUsage());
    return FlushedExitStatus();
  }
  // Checked here because -z may come from vokhost's own options or from grep's, and
  // ParseGrepOptions sees just the latter.
  if (grep.csv && (options.zeroTerminated || grep.zeroTerminated)) {
    *usageError =
        "--csv reads records that end at CR LF, LF or CR; -z goes without it";
    return kExitUsage;
  }
  return RunGrep(options, grep);
}

}  // namespace vokhost
