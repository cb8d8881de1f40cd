#include "tools/vokhost/cut_command.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "include/vokstr.h"
#include "ops/status.h"
#include "tools/vokhost/csv_input.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_loop.h"
#include "tools/vokhost/library_mode.h"
#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/mapped_file.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/parallel_pieces.h"
#include "tools/vokhost/result_output.h"
#include "tools/vokhost/separator_hits.h"

namespace vokhost {
namespace {

char LineEndOf(const VokhostOptions& options, const CutOptions& cut) {
  return options.zeroTerminated || cut.zeroTerminated ? '\0' : '\n';
}

struct Cutter {
  const VokhostOptions* options = nullptr;
  const CutOptions* cut = nullptr;
  std::optional<FieldRange> run;  // the fields, when they are neighbours
  // The hits that place such a run in a line that has them all: up to the
  // one that ends it, or that starts it when it runs to the line's end.
  uint32_t runHits = 0;
  SeparatorHits hits;
  std::string out;  // the joined fields of one line
  CsvRules csv;     // --csv: how records are read
  // --unquote with a list that may write several fields: a field's
  // content that would not read back as one field is quoted again.
  bool requote = false;
  std::string content;
  // --header: the options as given, and as the input's header resolves
  // them (which `cut` then points to); the header is the next line read,
  // or named a field it does not have.
  const CutOptions* given = nullptr;
  CutOptions resolved;
  bool headerNext = false;
  bool headerFailed = false;
  bool anyHeaderFailed = false;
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

// Any other list: neighbouring fields with the separator between them as
// the line has it (the same bytes as when they are the whole list), others
// joined by the separator as given; --output-delimiter joins them all.
bool WriteJoined(Cutter& cutter, size_t at, const TextLine& line,
                 LineTally* tally) {
  const CutOptions& cut = *cutter.cut;
  const std::string& delimiter =
      cut.hasOutputDelimiter ? cut.outputDelimiter : cut.separator;
  const uint32_t lastNamed = cut.fields.ranges.back().last;
  cutter.out.clear();
  uint64_t previous = 0;   // the field written last, 0 before the first
  size_t previousEnd = 0;  // and where it ends in the line
  int found = 1;
  size_t start = 0;
  for (uint64_t number = 1;; ++number) {
    if (number > lastNamed && !cut.fields.complement) break;
    const size_t end = found == 1 ? at : line.text.size();
    if (number > kLastFieldNumber ||
        SelectsField(cut.fields, static_cast<uint32_t>(number))) {
      if (previous + 1 == number && previous > 0 && !cut.hasOutputDelimiter) {
        cutter.out.append(line.text.substr(previousEnd, start - previousEnd));
      } else if (previous > 0) {
        cutter.out += delimiter;
      }
      cutter.out.append(line.text.substr(start, end - start));
      previous = number;
      previousEnd = end;
    }
    if (found == 0) break;
    start = at + cutter.hits.separator.size();
    found = NextHit(&cutter.hits, &at);
    if (found < 0) return false;
  }
  Write(cutter, cutter.out, line, tally);
  return true;
}

// Inlined into the line loop.
inline __attribute__((always_inline)) void CutLine(Cutter& cutter,
                                                   const TextLine& line,
                                                   const LinePlace& place,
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

// A field's content, as --unquote writes it.
void AppendContent(Cutter& cutter, std::string_view field,
                   std::string_view delimiter) {
  if (!cutter.requote) return AppendUnquoted(field, &cutter.out);
  std::string& content = cutter.content;
  content.clear();
  AppendUnquoted(field, &content);
  size_t at = content.size();
  if (content.find_first_of("\"\r\n") == std::string::npos &&
      vok_find(content.data(), content.size(), delimiter.data(),
               delimiter.size(), LibraryFlags(cutter.options->mode), 0,
               &at) == VOK_OK &&
      at == content.size())
    return cutter.out.append(content), void();
  cutter.out += '"';
  for (const char c : content) {
    if (c == '"') cutter.out += '"';
    cutter.out += c;
  }
  cutter.out += '"';
}

// A CSV record's fields, chosen as the cut chooses them: neighbours with
// the separator between them as written (unquoted fields too, as in a line
// without quotes), others joined by the separator as given;
// --output-delimiter joins them all.
void WriteCsvRecord(Cutter& cutter, const CsvRecordView& record,
                    LineTally* tally) {
  const CutOptions& cut = *cutter.cut;
  const std::string_view bytes = record.bytes;
  const std::string_view ending = record.ending;
  const std::vector<CsvField>& fields = *record.fields;
  const TextLine line{bytes, ending};
  const auto field = [&](size_t i) {
    return bytes.substr(fields[i].start, fields[i].end - fields[i].start);
  };
  const std::string& delimiter =
      cut.hasOutputDelimiter ? cut.outputDelimiter : cut.separator;
  cutter.out.clear();
  if (fields.size() == 1) {  // no separator: the record whole
    if (cut.onlyDelimited) return;
    if (!cut.unquote) return Write(cutter, bytes, line, tally);
    AppendContent(cutter, bytes, delimiter);
    return Write(cutter, cutter.out, line, tally);
  }
  const bool asWritten = !cut.hasOutputDelimiter;
  size_t previous = SIZE_MAX;  // the field written last
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i >= kLastFieldNumber ||
        SelectsField(cut.fields, static_cast<uint32_t>(i + 1))) {
      if (previous != SIZE_MAX)
        cutter.out += asWritten && previous + 1 == i
                          ? bytes.substr(fields[previous].end,
                                         fields[i].start - fields[previous].end)
                          : std::string_view(delimiter);
      if (cut.unquote) {
        AppendContent(cutter, field(i), delimiter);
      } else {
        cutter.out += field(i);
      }
      previous = i;
    }
  }
  Write(cutter, cutter.out, line, tally);
}

// --csv: a record, and a quoted field the input's end left open reported
// at the line of its opening quote.
void CutCsvRecord(Cutter& cutter, const CsvRecordView& record,
                  const std::string& prefix, LineTally* tally) {
  if (record.openLine != 0) {
    ++tally->failed;
    ++tally->unclosed;
    WriteMessage(prefix + "line " + std::to_string(record.openLine) +
                 ": a quoted field starts here and the input ends before its "
                 "closing quote; its record is written as read\n");
  }
  WriteCsvRecord(cutter, record, tally);
}

// What the field list makes of the cut's ways.
void ChooseFields(Cutter& cutter) {
  const CutOptions& cut = *cutter.cut;
  cutter.run = SingleRun(cut.fields);
  cutter.runHits = 0;
  if (cutter.run && !cut.hasOutputDelimiter) {
    const FieldRange& run = *cutter.run;
    cutter.runHits = run.last == kLastFieldNumber ? run.first - 1 : run.last;
    if (cutter.runHits == 0) cutter.runHits = 1;  // -f 1-: has it one?
  }
  cutter.requote =
      cut.unquote && !(cutter.run && cutter.run->first == cutter.run->last);
}

void StartCutter(Cutter& cutter, const VokhostOptions& options,
                 const CutOptions& cut) {
  cutter.options = &options;
  cutter.cut = &cut;
  cutter.given = &cut;
  ChooseFields(cutter);
  cutter.csv.separator = cut.separator;
  cutter.csv.flags = LibraryFlags(options.mode);
  cutter.csv.recordLimit = cut.recordLimit;
}

// The fields of a header line as cut cuts it.
std::vector<std::string> LineFields(const Cutter& cutter,
                                    std::string_view text) {
  const std::string& separator = cutter.given->separator;
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    size_t at = text.size();
    if (vok_find(text.data(), text.size(), separator.data(), separator.size(),
                 LibraryFlags(cutter.options->mode), start, &at) != VOK_OK)
      at = text.size();
    fields.emplace_back(text.substr(start, at - start));
    if (at == text.size()) return fields;
    start = at + separator.size();
  }
}

// The content of a header record's fields.
std::vector<std::string> RecordFields(const CsvRecordView& record) {
  std::vector<std::string> fields;
  for (const CsvField& f : *record.fields) {
    fields.emplace_back();
    AppendUnquoted(record.bytes.substr(f.start, f.end - f.start),
                   &fields.back());
  }
  return fields;
}

// --header: the field list with the numbers of the names in `header`;
// false with a message for a name it lacks, after which the input is not
// cut.
bool TakeHeader(Cutter& cutter, const std::vector<std::string>& header,
                const std::string& prefix) {
  cutter.headerNext = false;
  const CutOptions& given = *cutter.given;
  cutter.resolved = given;
  std::string error;
  if (!ResolveFieldList(given.fieldNames, given.fieldNameBytes, header,
                        &cutter.resolved.fields, &error)) {
    WriteMessage(prefix + "cut: -f: " + error + "; the input is not cut\n");
    cutter.headerFailed = cutter.anyHeaderFailed = true;
    return false;
  }
  cutter.cut = &cutter.resolved;
  ChooseFields(cutter);
  return true;
}

// The cut's work on the lines of one input.
struct CutWork {
  Cutter& cutter;
  LineTally& tally;
  std::string prefix;
  void StartInput(const std::string& named) {
    const CutOptions& cut = *cutter.given;
    StartHits(&cutter.hits, cut.separator, LibraryFlags(cutter.options->mode),
              LineEndOf(*cutter.options, cut));
    cutter.headerNext = cut.header;
    cutter.headerFailed = false;
    prefix = named;
  }
  void Line(const TextLine& line, const LinePlace& place) {
    if (cutter.headerNext &&
        !TakeHeader(cutter, LineFields(cutter, line.text), prefix))
      return;
    if (cutter.headerFailed) return;
    CutLine(cutter, line, place, &tally);
  }
  void EndInput(const std::string&) {}
  const CsvRules* Records() const {
    return cutter.cut->csv ? &cutter.csv : nullptr;
  }
  void Record(const CsvRecordView& record, const std::string& named) {
    if (cutter.headerNext && !TakeHeader(cutter, RecordFields(record), named))
      return;
    if (cutter.headerFailed) return;
    CutCsvRecord(cutter, record, named, &tally);
  }
};

// The longest piece --csv summarizes in the map.
constexpr uint64_t kLongestPiece = 16 * kPieceSize;

// -j: one regular file on several threads, when it is large enough to
// share; -1 when it is not, or cannot be read so.
int CutInPieces(const VokhostOptions& options, const CutOptions& cut,
                LineTally* tally) {
  const unsigned jobs = cut.jobs == 0 ? ProcessorCount() : cut.jobs;
  // The terminal's converter serves one thread: text for the terminal is
  // written by one.
  if (jobs < 2 || cut.files.size() != 1 || cut.files[0] == "-" ||
      !(options.raw || options.hex))
    return -1;
  const std::string& file = cut.files[0];
  int fd = -1;
  std::string error;
  if (!OpenInputFile(file, &fd, &error)) return -1;
  const int64_t length = RegularFileSize(fd);
  const uint64_t size = length > 0 ? static_cast<uint64_t>(length) : 0;
  std::vector<uint64_t> starts = PieceCuts(size, jobs);
  // --csv: record starts need the text whole, and a file too large to map
  // is cut on one thread.
  MappedFile text;
  bool pieced = starts.size() > 1;
  if (pieced)
    pieced = LineStartsAt(fd, size, LineEndOf(options, cut), &starts) == 0;
  if (pieced && cut.csv) {
    // The library's summaries start at line starts: each piece's last line
    // then ends at the next piece, and no summary reads past its piece.
    // A piece that is one long line would be read whole into memory (the
    // map) to summarize it: such a file is cut on one thread.
    DistinctStarts(size, &starts);
    starts.push_back(size);
    bool short_lines = true;
    for (size_t i = 1; i < starts.size(); ++i)
      short_lines = short_lines && starts[i] - starts[i - 1] <= kLongestPiece;
    starts.pop_back();
    pieced = short_lines && starts.size() > 1 && size <= SIZE_MAX &&
             MapFile(fd, static_cast<size_t>(size), &text) &&
             CsvRecordStartsAt(text, cut.separator, LibraryFlags(options.mode),
                               jobs, &starts);
  }
  CloseInput(fd);
  if (!pieced) return -1;
  DistinctStarts(size, &starts);
  if (starts.size() < 2) return -1;
  // --header: the names resolved from the file's first line (or record),
  // read on its own, its messages left to the pieces.
  CutOptions resolved = cut;
  if (cut.header) {
    fd = -1;
    if (!OpenInputFile(file, &fd, &error)) return -1;
    Cutter first;
    StartCutter(first, options, cut);
    first.headerNext = true;
    std::vector<std::string> header;
    bool read = false;
    LineTally quiet;
    quiet.looksLike = "not checked";
    std::string out;
    std::string messages;
    CaptureOutput(&out, &messages, 0);
    const int64_t end = static_cast<int64_t>(starts[1]);
    if (cut.csv) {
      CsvRules rules = first.csv;
      rules.stopAt = end;
      ForEachCsvRecord(fd, file, {}, rules, &quiet,
                       [&](const CsvRecordView& record) {
                         if (!read) header = RecordFields(record);
                         read = true;
                       });
    } else {
      ForEachLine(
          fd, file, &quiet,
          [&](const TextLine& line, const LinePlace&) {
            if (!read) header = LineFields(first, line.text);
            read = true;
          },
          {}, LineEndOf(options, cut), LinePiece{end, 1});
    }
    // A name the header lacks is for the pieces' way to say.
    const bool named = read && TakeHeader(first, header, {});
    EndCapture();
    EndCaptures();
    CloseInput(fd);
    if (!named) return -1;
    resolved.fields = first.resolved.fields;
    resolved.header = false;
  }
  const PieceWork work = [&](int input, const PieceRun& piece,
                             LineTally* counts) {
    Cutter cutter;
    StartCutter(cutter, options, resolved);
    CutWork lines{cutter, *counts, {}};
    const std::string name = "file '" + file + "'";
    const std::string prefix = "vokhost: " + name + ", ";
    lines.StartInput(prefix);
    if (cut.csv) {
      cutter.csv.stopAt = piece.lines.stopAt;
      cutter.csv.offset = piece.start;
      // Messages name physical lines, which only the text before tells
      // (read a piece at a time, its memory given back).
      if (piece.direct) {
        uint64_t line = 1;
        // The map holds the whole file: its offsets fit a size_t.
        const auto start = static_cast<size_t>(piece.start);
        for (size_t from = 0; from < start; from += kPieceSize) {
          const size_t to = std::min<size_t>(from + kPieceSize, start);
          for (size_t at = from; at < to; ++at)
            line += text.data[at] == '\n' ||
                    (text.data[at] == '\r' &&
                     (at + 1 >= text.size || text.data[at + 1] != '\n'));
          ReleaseMapped(text, from, to);
        }
        cutter.csv.firstLine = line;
      }
      return ForEachCsvRecord(
          input, name, prefix, cutter.csv, counts,
          [&](const CsvRecordView& record) { lines.Record(record, prefix); });
    }
    return ForEachLine(
        input, name, counts,
        [&](const TextLine& line, const LinePlace& place) {
          lines.Line(line, place);
        },
        prefix, LineEndOf(options, cut), piece.lines);
  };
  return RunPieces(file, starts, jobs, work, cut.csv, tally);
}

}  // namespace

int RunCut(const VokhostOptions& options, const CutOptions& cut) {
  LineTally tally;
  tally.quiet = options.quiet;
  int unreadable = CutInPieces(options, cut, &tally);
  if (unreadable < 0) {
    Cutter cutter;
    StartCutter(cutter, options, cut);
    CutWork work{cutter, tally, {}};
    unreadable = ForEachInput(cut.files, LineEndOf(options, cut), &tally, work);
    if (cutter.anyHeaderFailed && unreadable == kExitOk)
      unreadable = kExitUsage;
  }
  if (OutputFailed()) return unreadable;
  if (const int status = FlushedExitStatus(); status != kExitOk) return status;
  const int status = TallyExitStatus(tally);
  if (status != kExitOk) WriteMessage(LineSummary(tally) + "\n");
  return unreadable != kExitOk ? unreadable : status;
}

int RunCutCommand(const VokhostOptions& options, std::string* usageError) {
  CutOptions cut;
  if (!ParseCutOptions(options.arguments, &cut, usageError)) return kExitUsage;
  if (cut.help) {
    WriteOutput(CutUsage());
    return FlushedExitStatus();
  }
  if (cut.csv && options.zeroTerminated) {
    *usageError =
        "--csv reads records that end at CR LF, LF or CR; -z goes without it";
    return kExitUsage;
  }
  return RunCut(options, cut);
}

}  // namespace vokhost
