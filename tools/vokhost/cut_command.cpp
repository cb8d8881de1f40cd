#include "tools/vokhost/cut_command.h"

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "host/registered_method.h"
#include "host/stand_in_host.h"
#include "ops/status.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/method_calls.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/result_output.h"

namespace vokhost {
namespace {

// The methods and strings a cut calls with, made once.
struct Cutter {
  const VokhostOptions* options = nullptr;
  const CutOptions* cut = nullptr;
  CallFrame frame;
  void* nthField = nullptr;
  void* replaceAll = nullptr;
  void* countFields = nullptr;
  HostString separator = nullptr;
  HostString lineFeed = nullptr;  // marks each separator in ReplaceAll's copy
  std::vector<HostString> kept;
  HostStringRecord line{};
  std::string out;  // the joined fields of one line
};

// One call on the line; false (with the failure noted) when its status is a
// failure. An empty line's "no source" is its expected status.
bool Call(Cutter& cutter, void* method, const TextLine& line,
          std::initializer_list<uintptr_t> rest, uintptr_t* result,
          LineTally* tally, const LinePlace& place) {
  uintptr_t words[3] = {Word(StringInPlace(&cutter.line, line.text))};
  size_t count = 1;
  for (uintptr_t word : rest) words[count++] = word;
  *result = CallInFrame(cutter.frame, method, words, count);
  const int32_t status = LastStatus(cutter.frame);
  if (status == 0 || (line.text.empty() && status == StrErrNoSource))
    return true;
  NoteFailure(tally, place, status);
  return false;
}

void Write(Cutter& cutter, std::string_view bytes, const TextLine& line,
           LineTally* tally) {
  if (!WriteStringResult(bytes, line.ending, *cutter.options)) ++tally->escaped;
}

// A single field: vok_NthField, and vok_CountFields only when the field
// comes back empty and the line may have no separator at all.
void CutOneField(Cutter& cutter, uint32_t field, const TextLine& line,
                 LineTally* tally, const LinePlace& place) {
  uintptr_t result = 0;
  const bool called =
      Call(cutter, cutter.nthField, line, {Word(cutter.separator), field},
           &result, tally, place);
  const auto string = reinterpret_cast<HostString>(result);
  if (!called) {  // a failed line writes nothing
    ReleaseResult(string, cutter.kept);
    return;
  }
  const std::string_view bytes = host::StringBytes(string);
  bool hasSeparator = false;
  if (!bytes.empty()) {
    hasSeparator = field > 1 || bytes.size() != line.text.size();
  } else if (!line.text.empty()) {
    uintptr_t count = 1;
    hasSeparator =
        field == 1 || (Call(cutter, cutter.countFields, line,
                            {Word(cutter.separator)}, &count, tally, place) &&
                       static_cast<int32_t>(count) > 1);
  }
  if (hasSeparator) {
    Write(cutter, bytes, line, tally);
  } else if (!cutter.cut->onlyDelimited) {
    Write(cutter, line.text, line, tally);  // a line without one, whole
  }
  ReleaseResult(string, cutter.kept);
}

// The offset of the next line feed in `marked` from `at`, or npos.
size_t NextMark(std::string_view marked, size_t at) {
  const void* found = std::memchr(marked.data() + at, '\n', marked.size() - at);
  return found != nullptr ? static_cast<size_t>(
                                static_cast<const char*>(found) - marked.data())
                          : std::string_view::npos;
}

// One run of neighbouring fields, as the line has them: their bytes and
// the separators between them. Offsets in `marked`, where each separator
// is one line feed, move by the separator's length less one per separator
// passed.
void WriteRun(Cutter& cutter, const FieldRange& run, std::string_view marked,
              const TextLine& line, LineTally* tally) {
  const size_t stretch = cutter.cut->separator.size() - 1;
  size_t at = 0;
  size_t passed = 0;
  uint32_t number = 1;
  for (; number < run.first; ++number, ++passed) {
    const size_t mark = NextMark(marked, at);
    if (mark == std::string_view::npos) {  // the line has fewer fields
      Write(cutter, {}, line, tally);
      return;
    }
    at = mark + 1;
  }
  const size_t start = at + passed * stretch;
  size_t end = line.text.size();
  for (; number <= run.last; ++number, ++passed) {
    const size_t mark = NextMark(marked, at);
    if (mark == std::string_view::npos) break;
    if (number == run.last) {
      end = mark + passed * stretch;
      break;
    }
    at = mark + 1;
  }
  Write(cutter, line.text.substr(start, end - start), line, tally);
}

// Any other list: the selected fields joined by the output delimiter (the
// separator as given unless --output-delimiter says otherwise).
void WriteJoined(Cutter& cutter, std::string_view marked, const TextLine& line,
                 LineTally* tally) {
  const CutOptions& cut = *cutter.cut;
  const std::string& delimiter =
      cut.hasOutputDelimiter ? cut.outputDelimiter : cut.separator;
  const uint32_t lastNamed = cut.fields.ranges.back().last;
  cutter.out.clear();
  bool first = true;
  for (size_t start = 0, number = 1;; ++number) {
    if (number > lastNamed && !cut.fields.complement) break;
    const size_t mark = NextMark(marked, start);
    const size_t end = mark == std::string_view::npos ? marked.size() : mark;
    if (SelectsField(cut.fields, static_cast<uint32_t>(number))) {
      if (!first) cutter.out += delimiter;
      cutter.out.append(marked.data() + start, end - start);
      first = false;
    }
    if (mark == std::string_view::npos) break;
    start = end + 1;
  }
  Write(cutter, cutter.out, line, tally);
}

// Several fields: one vok_ReplaceAll turns every separator the library
// accepts into a line feed, which no line holds, and the fields are the
// pieces between them.
void CutFields(Cutter& cutter, const std::optional<FieldRange>& run,
               const TextLine& line, LineTally* tally, const LinePlace& place) {
  uintptr_t result = 0;
  const bool called = Call(cutter, cutter.replaceAll, line,
                           {Word(cutter.separator), Word(cutter.lineFeed)},
                           &result, tally, place);
  const auto string = reinterpret_cast<HostString>(result);
  const std::string_view marked = host::StringBytes(string);
  if (!called) {
    // A failed line writes nothing.
  } else if (marked.find('\n') == std::string_view::npos) {
    if (!cutter.cut->onlyDelimited) Write(cutter, line.text, line, tally);
  } else if (run && !cutter.cut->hasOutputDelimiter) {
    WriteRun(cutter, *run, marked, line, tally);
  } else {
    WriteJoined(cutter, marked, line, tally);
  }
  ReleaseResult(string, cutter.kept);
}

bool Find(const char* name, void** function, std::string* error) {
  host::RegisteredMethod method;
  if (!host::FindRegisteredMethod(name, &method, error)) return false;
  *function = method.function;
  return true;
}

}  // namespace

int RunCut(const VokhostOptions& options, const CutOptions& cut) {
  Cutter cutter;
  cutter.options = &options;
  cutter.cut = &cut;
  std::string error;
  if (!FindCallFrame(options.mode, &cutter.frame, &error) ||
      !Find("vok_NthField", &cutter.nthField, &error) ||
      !Find("vok_ReplaceAll", &cutter.replaceAll, &error) ||
      !Find("vok_CountFields", &cutter.countFields, &error)) {
    WriteMessage("vokhost: cut: " + error + "\n");
    return kExitUsage;
  }
  cutter.separator = host::MakeString(cut.separator);
  cutter.lineFeed = host::MakeString("\n");
  cutter.kept = {cutter.separator, cutter.lineFeed};
  const std::optional<FieldRange> run = SingleRun(cut.fields);
  const bool single = run && run->first == run->last;

  std::vector<std::string> files = cut.files;
  if (files.empty()) files.push_back("-");
  LineTally tally;
  int unreadable = kExitOk;
  for (const std::string& file : files) {
    int fd = 0;
    std::string name = "standard input";
    if (file != "-") {
      if (!OpenInputFile(file, &fd, &error)) {
        WriteMessage("vokhost: " + error + "\n");
        unreadable = kExitInputOutput;
        continue;
      }
      name = "file '" + file + "'";
    } else {
      fd = OpenStandardInput();
    }
    const int ended = ForEachLine(
        fd, name, &tally,
        [&](const TextLine& line, const LinePlace& place) {
          if (single) {
            CutOneField(cutter, run->first, line, &tally, place);
          } else {
            CutFields(cutter, run, line, &tally, place);
          }
        },
        files.size() > 1 ? name + ", " : std::string());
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
