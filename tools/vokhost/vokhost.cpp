// The vokhost command: loads the plug-in through the stand-in host and
// lists or calls the methods it registers, once or once per input line
// (the text methods on each line as the source found by the C library,
// with the plug-in's rules from ops/), or cuts fields out of Shift_JIS
// lines with the C library alone.
#include <array>
#include <string>
#include <vector>

#include "host/plugin_loader.h"
#include "host/registered_method.h"
#include "host/stand_in_host.h"
#include "ops/status.h"
#include "tools/vokhost/call_arguments.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/library_mode.h"
#include "tools/vokhost/line_commands.h"
#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/method_calls.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/result_output.h"
#include "tools/vokhost/status_names.h"
#include "tools/vokhost/terminal_encoding.h"
#include "tools/vokhost/text_calls.h"
#include "tools/vokhost/text_lines.h"
#include "tools/vokhost/vokhost_options.h"

#if defined(_WIN32)
#include "tools/vokhost/wide_text.h"
#endif

#ifndef VOKHOST_VERSION
#define VOKHOST_VERSION "0"
#endif

namespace {

using namespace vokhost;

void Message(const std::string& text) { WriteMessage(text + "\n"); }

int UsageError(const std::string& message) {
  Message("vokhost: " + message);
  Message("Try 'vokhost --help'.");
  return kExitUsage;
}

std::string Describe(const host::RegisteredMethod& method) {
  std::string text = method.declaration.name + " takes " +
                     std::to_string(method.parameters.size()) + " argument";
  if (method.parameters.size() != 1) text += "s";
  return text + ": " + method.text;
}

// A method ready to be called again and again: its String arguments are
// host strings made once, and the lines argument is swapped in per call.
struct PreparedCall {
  const host::RegisteredMethod* method = nullptr;
  const VokhostOptions* options = nullptr;
  CallFrame frame;
  std::array<uintptr_t, 4> words{};
  std::vector<HostString> arguments;  // the host strings made once
  // The lines argument: a record over the line where the reader holds it,
  // which saves a copy and a host string per line.
  HostStringRecord line{};
};

void Prepare(const CallArguments& call, PreparedCall* prepared) {
  const host::RegisteredMethod& method = *prepared->method;
  for (size_t i = 0; i < method.parameters.size(); ++i) {
    if (method.parameters[i] == host::ValueType::Integer) {
      prepared->words[i] =
          static_cast<uintptr_t>(static_cast<uint32_t>(call.values[i].integer));
    } else if (i != call.linesIndex) {
      HostString string = host::MakeString(call.values[i].bytes);
      prepared->arguments.push_back(string);
      prepared->words[i] = Word(string);
    }
  }
}

// One call of the method, with `line` as the lines argument when there is
// one; writes its result. False when the result was shown with escapes.
bool CallOnce(PreparedCall& call, std::optional<size_t> linesIndex,
              const TextLine& line, int32_t* status) {
  if (linesIndex)
    call.words[*linesIndex] = Word(StringInPlace(&call.line, line.text));
  const host::RegisteredMethod& method = *call.method;
  const uintptr_t result = CallInFrame(
      call.frame, method.function, call.words.data(), method.parameters.size());
  bool exact = true;
  if (method.result == host::ValueType::Integer) {
    WriteIntegerResult(static_cast<int32_t>(static_cast<uint32_t>(result)),
                       line.ending);
  } else if (method.result == host::ValueType::String) {
    const auto string = reinterpret_cast<HostString>(result);
    exact = WriteStringResult(host::StringBytes(string), line.ending,
                              *call.options);
    // The arguments made once stay, also when one comes back as the result.
    ReleaseResult(string, call.arguments);
  }
  *status = LastStatus(call.frame);
  return exact;
}

// Runs `callOnLine(line, place, &status)`, which writes the result and
// says whether it was shown without escapes, once per line; then the
// summary.
template <typename CallOnLine>
int RunLines(const CallArguments& arguments, const VokhostOptions& options,
             bool statusKnown, CallOnLine&& callOnLine) {
  LineTally tally;
  tally.quiet = options.quiet;
  const int ended = ForEachLine(
      arguments.linesFd, arguments.linesName, &tally,
      [&](const TextLine& line, const LinePlace& place) {
        int32_t status = 0;
        if (!callOnLine(line, place, &status)) ++tally.escaped;
        // A blank line is an ordinary line: no source is its expected
        // status.
        if (status != 0 && !(line.text.empty() && status == StrErrNoSource))
          NoteFailure(&tally, place, status);
      },
      "vokhost: " + arguments.linesName + ", ", LineEnd(options));
  if (ended != kExitOk) return ended;
  if (const int status = FlushedExitStatus(); status != kExitOk) return status;
  if (!statusKnown) {
    Message("status unknown: the plug-in has no vok_StrError");
    return TallyExitStatus(tally);
  }
  if (!options.quiet || TallyExitStatus(tally) != kExitOk)
    Message(LineSummary(tally));
  return TallyExitStatus(tally);
}

// The String arguments of a text method called per line, in order, with
// the line's place among them.
struct TextStrings {
  std::array<std::string_view, 4> strings{};
  size_t line = 0;  // which of them is the line
  int32_t field = 0;
};

TextStrings TextStringsOf(const host::RegisteredMethod& method,
                          const CallArguments& arguments) {
  TextStrings t;
  size_t count = 0;
  for (size_t i = 0; i < method.parameters.size(); ++i) {
    if (method.parameters[i] == host::ValueType::Integer) {
      t.field = arguments.values[i].integer;
      continue;
    }
    if (i == arguments.linesIndex) t.line = count;
    t.strings[count++] = arguments.values[i].bytes;
  }
  return t;
}

// Whether the per-line path does the text method: the line is the source
// and the separator (or old string) is not empty, so that one search of
// the library serves many lines. Every other call goes to the plug-in.
bool TakesLinePath(const TextStrings& t) {
  return t.line == 0 && !t.strings[1].empty();
}

// One of the plug-in's text methods once per line on the per-line path:
// the separators found by the library, the plug-in's rules for the results
// and statuses (ops/), without the stand-in host.
int RunTextLines(TextMethod text, const TextStrings& t,
                 const CallArguments& arguments,
                 const VokhostOptions& options) {
  SeparatorHits hits;
  StartHits(&hits, t.strings[1], LibraryFlags(options.mode), LineEnd(options));
  const bool replaces =
      text == TextMethod::ReplaceAll || text == TextMethod::Replace;
  std::string replaced;
  return RunLines(
      arguments, options, true,
      [&](const TextLine& line, const LinePlace& place, int32_t* status) {
        const TextResult result =
            replaces ? ReplaceInLine(text, t.strings[2], line, place, &hits,
                                     &replaced)
                     : FieldsOfLine(text, t.field, line, place, &hits);
        *status = result.status;
        if (text != TextMethod::CountFields && options.raw) {
          WriteOutputLine(result.bytes, line.ending);  // without a call more
          return true;
        }
        if (text != TextMethod::CountFields)
          return WriteStringResult(result.bytes, line.ending, options);
        WriteIntegerResult(result.integer, line.ending);
        return true;
      });
}

int RunCall(const VokhostOptions& options) {
  std::string error;
  const std::string shownName = Shown(options.method);
  host::RegisteredMethod method;
  // A name with bytes that cannot be shown matches no method either.
  if (!host::FindRegisteredMethod(
          shownName == options.method ? options.method : shownName, &method,
          &error))
    return UsageError(error);
  if (options.arguments.size() != method.parameters.size()) {
    std::string message = Describe(method) + " (got " +
                          std::to_string(options.arguments.size()) + ")";
    for (const std::string& arg : options.arguments)
      if (IsVokhostOption(arg)) {
        message += "; options come before the command, as in vokhost " + arg +
                   " call " + method.declaration.name + " ...";
        break;
      }
    return UsageError(message);
  }
  PreparedCall call;
  call.method = &method;
  call.options = &options;
  if (!FindCallFrame(options.mode, &call.frame, &error))
    return UsageError(error);

  CallArguments arguments;
  if (!ReadCallArguments(method, options, &arguments, &error))
    return UsageError(error);
  if (options.lines) {
    if (const TextMethod text = TextMethodOf(method);
        text != TextMethod::None) {
      const TextStrings strings = TextStringsOf(method, arguments);
      if (TakesLinePath(strings))
        return RunTextLines(text, strings, arguments, options);
    }
  }
  Prepare(arguments, &call);
  if (options.lines)
    return RunLines(
        arguments, options, call.frame.strError != nullptr,
        [&](const TextLine& line, const LinePlace&, int32_t* status) {
          return CallOnce(call, arguments.linesIndex, line, status);
        });

  int32_t status = 0;
  const bool exact = CallOnce(call, std::nullopt, TextLine{}, &status);
  if (const int ended = FlushedExitStatus(); ended != kExitOk) return ended;
  if (!exact)
    Message(
        "vokhost: the result was shown with \\xHH for bytes the "
        "terminal cannot show (--raw gives the bytes)");
  if (call.frame.strError == nullptr) {
    Message("status unknown: the plug-in has no vok_StrError");
    return exact ? kExitOk : kExitFailureStatus;
  }
  if (!options.quiet || status != 0) Message(StatusText(status));
  return status == 0 && exact ? kExitOk : kExitFailureStatus;
}

// The plug-in given with --plugin, or else the first one found beside
// vokhost; a failure names the files and what to pass.
bool LoadThePlugin(const std::string& given, host::LoadedPlugin* plugin,
                   std::string* error) {
  const std::string pass = "pass --plugin FILE with " +
                           host::ShippedPluginName() +
                           ", the plug-in of this vokhost's width";
  const std::string path = given.empty() ? host::PluginBeside() : given;
  if (path.empty()) {
    std::string looked;
    for (const std::string& candidate : host::PluginCandidates())
      looked += (looked.empty() ? "'" : " or '") + candidate + "'";
    *error = "no plug-in beside vokhost (" + looked + "): " + pass;
    return false;
  }
  if (host::LoadPlugin(path, plugin, error)) return true;
  *error += "; " + pass;
  return false;
}

int Run(const std::vector<std::string>& args) {
  StartOutput();
  InitTerminalEncoding();
  VokhostOptions options;
  std::string error;
  if (!ParseVokhostOptions(args, &options, &error)) return UsageError(error);
  if (options.help || options.version) {
    WriteOutput(options.help ? VokhostUsage()
                             : "vokhost " VOKHOST_VERSION "\n");
    return FlushedExitStatus();
  }
  if (const LineCommand* command = FindLineCommand(options.command)) {
    // The library's own: no plug-in.
    std::string usage;
    const int status = command->run(options, &usage);
    if (!usage.empty()) return UsageError(options.command + ": " + usage);
    return status;
  }

  host::LoadedPlugin plugin;
  if (!LoadThePlugin(options.pluginPath, &plugin, &error))
    return UsageError(error);
  host::ResetHost();
  // The command reads results from the strings themselves: a build costs
  // one copy, as in a real host, so that large results fit.
  host::KeepBuildBytes(false);
  plugin.main(host::HostResolver());
  // From here on nothing reads the host's call records.
  host::RecordCalls(false);

  if (options.command == "methods") {
    for (const MethodDefinition& row : host::RegisteredMethods()) {
      WriteOutput(row.declaration != nullptr ? row.declaration : "");
      WriteOutput("\n");
    }
    return FlushedExitStatus();
  }
  return RunCall(options);
}

}  // namespace

#if defined(_WIN32)
// The command line arrives as UTF-16 and is kept as UTF-8, so that no
// character is lost to the ANSI code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vokhost::Utf8FromWide(argv[i]));
  return Run(args);
}
#else
int main(int argc, char** argv) {
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
