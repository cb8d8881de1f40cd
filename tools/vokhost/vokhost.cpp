// The vokhost command: loads the plug-in through the stand-in host and
// lists or calls the methods it registers, once or once per input line.
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/call_method.h"
#include "host/plugin_loader.h"
#include "host/registered_method.h"
#include "host/stand_in_host.h"
#include "ops/status.h"
#include "tools/hex_bytes.h"
#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/call_arguments.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/status_names.h"
#include "tools/vokhost/terminal_encoding.h"
#include "tools/vokhost/text_lines.h"
#include "tools/vokhost/vokhost_options.h"

#if defined(_WIN32)
#include "tools/vokhost/wide_text.h"
#endif

#ifndef VOKHOST_VERSION
#define VOKHOST_VERSION "0"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailureStatus = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInputOutput = 3;

void Message(const std::string& text) { vokhost::WriteMessage(text + "\n"); }

int UsageError(const std::string& message) {
  Message("vokhost: " + message);
  Message("Try 'vokhost --help'.");
  return kExitUsage;
}

// Flushes standard output; on a failure says so, for an exit status of 3.
bool Flushed() {
  if (vokhost::FlushOutput()) return true;
  Message("vokhost: " + vokhost::OutputErrorText());
  return false;
}

std::string Describe(const host::RegisteredMethod& method) {
  std::string text = method.declaration.name + " takes " +
                     std::to_string(method.parameters.size()) + " argument";
  if (method.parameters.size() != 1) text += "s";
  return text + ": " + method.text;
}

std::string StatusText(int32_t status) {
  return "status " + std::to_string(status) + " " + vokhost::StatusName(status);
}

uintptr_t Word(HostString string) {
  return reinterpret_cast<uintptr_t>(string);
}

// A method ready to be called again and again: its String arguments are
// host strings made once, and the lines argument is swapped in per call.
struct PreparedCall {
  const host::RegisteredMethod* method = nullptr;
  const vokhost::VokhostOptions* options = nullptr;
  void* checkType = nullptr;  // vok_StrCheckType, with --mode
  void* strError = nullptr;   // vok_StrError, when registered
  std::array<uintptr_t, 4> words{};
  std::vector<HostString> arguments;  // the host strings made once
  // The lines argument: a record over the line where the reader holds it,
  // which saves a copy and a host string per line.
  HostStringRecord line{};
};

void Prepare(const vokhost::CallArguments& call, PreparedCall* prepared) {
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

// Writes one result: false with a message when a String result cannot be
// shown in the terminal's encoding.
bool WriteResult(const host::RegisteredMethod& method, uintptr_t word,
                 std::string_view lineEnd, const vokhost::VokhostOptions& options,
                 std::string* error) {
  if (!method.result) return true;
  if (*method.result == host::ValueType::Integer) {
    char digits[16];
    const auto value = static_cast<int32_t>(static_cast<uint32_t>(word));
    const auto [end, problem] =
        std::to_chars(digits, digits + sizeof digits - 1, value);
    *end = '\n';
    vokhost::WriteOutput(std::string_view(digits, end + 1));
    return true;
  }
  const std::string_view bytes =
      host::StringBytes(reinterpret_cast<HostString>(word));
  if (options.raw) {
    vokhost::WriteOutput(bytes);
    vokhost::WriteOutput(lineEnd);
    return true;
  }
  if (options.hex) {
    vokhost::WriteOutput(hex::Encode(bytes) + "\n");
    return true;
  }
#if defined(_WIN32)
  if (vokhost::OutputIsConsole()) {
    std::wstring wide;
    if (!vokhost::ShiftJisToWide(bytes, &wide)) {
      *error = "result is not Shift_JIS text; use --hex or --raw";
      return false;
    }
    vokhost::WriteOutputWide(wide + L"\n");
    return true;
  }
#endif
  std::string text;
  if (!vokhost::ShiftJisToTerminal(bytes, &text, error)) {
    *error += "; use --hex or --raw";
    return false;
  }
  vokhost::WriteOutput(text + "\n");
  return true;
}

// One call of the method, with `line` as the lines argument when there is
// one. False with a message when its result cannot be shown.
bool CallOnce(PreparedCall& call, std::optional<size_t> linesIndex,
              const vokhost::TextLine& line, int32_t* status, std::string* error) {
  if (linesIndex) {
    // The byte before the text is the reader's, as the record's first byte.
    call.line.buffer =
        reinterpret_cast<unsigned char*>(const_cast<char*>(line.text.data())) -
        1;
    call.line.length = static_cast<int32_t>(line.text.size());
    call.words[*linesIndex] = Word(&call.line);
  }
  if (call.checkType != nullptr) {
    const uintptr_t mode[] = {
        static_cast<uintptr_t>(static_cast<uint32_t>(*call.options->mode))};
    host::CallMethod(call.checkType, mode, 1);
  }
  const host::RegisteredMethod& method = *call.method;
  const uintptr_t result = host::CallMethod(method.function, call.words.data(),
                                            method.parameters.size());
  const bool shown =
      WriteResult(method, result, line.ending, *call.options, error);
  *status = call.strError != nullptr
                ? static_cast<int32_t>(static_cast<uint32_t>(
                      host::CallMethod(call.strError, nullptr, 0)))
                : 0;
  // The strings of this call are no longer needed; the arguments made once
  // stay, also when the plug-in hands one back as its result.
  if (method.result == host::ValueType::String) {
    const auto resultString = reinterpret_cast<HostString>(result);
    bool isArgument = false;
    for (HostString argument : call.arguments)
      isArgument = isArgument || argument == resultString;
    if (!isArgument) host::ReleaseString(resultString);
  }
  return shown;
}

// What the lines of one run came to.
struct LineTally {
  uint64_t lines = 0;
  uint64_t failed = 0;
  uint64_t tooLong = 0;
  uint64_t noMemory = 0;
  std::map<int32_t, uint64_t> failures;  // status -> lines
};

std::string LineSummary(const LineTally& tally) {
  const std::string lines =
      std::to_string(tally.lines) + (tally.lines == 1 ? " line" : " lines");
  if (tally.failed == 0) return lines + ", " + StatusText(0) + " on every line";
  std::string summary =
      std::to_string(tally.failed) + " of " + lines + " failed:";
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
  return summary;
}

int RunLines(PreparedCall& call, const vokhost::CallArguments& arguments) {
  vokhost::LineReader reader;
  vokhost::StartLineReader(&reader, arguments.linesFd, vokhost::kLongestHostString);
  LineTally tally;
  std::string error;
  for (;;) {
    vokhost::TextLine line;
    const vokhost::LineEvent event = vokhost::NextLine(&reader, &line);
    if (event == vokhost::LineEvent::End) break;
    if (event == vokhost::LineEvent::NeedInput) {
      // Whatever is done goes out before the read, which may wait.
      if (!Flushed()) return kExitInputOutput;
      if (!vokhost::ReadMoreInput(&reader)) {
        Message("vokhost: cannot read " + arguments.linesName + ": " +
                std::strerror(errno));
        Flushed();
        return kExitInputOutput;
      }
      continue;
    }
    const uint64_t number = ++tally.lines;
    const auto where = [number] {
      return "line " + std::to_string(number) + ": ";
    };
    if (event == vokhost::LineEvent::TooLong ||
        event == vokhost::LineEvent::NoMemory) {
      const bool tooLong = event == vokhost::LineEvent::TooLong;
      ++tally.failed;
      ++(tooLong ? tally.tooLong : tally.noMemory);
      Message(where() + (tooLong
                             ? "longer than the host's longest string (" +
                                   std::to_string(vokhost::kLongestHostString) +
                                   " bytes); not called"
                             : "no memory to hold it; not called"));
      continue;
    }
    int32_t status = 0;
    if (!CallOnce(call, arguments.linesIndex, line, &status, &error)) {
      Flushed();
      Message("vokhost: " + where() + error);
      return kExitUsage;
    }
    // A blank line is an ordinary line: no source is its expected status.
    if (status != 0 && !(line.text.empty() && status == StrErrNoSource)) {
      ++tally.failed;
      ++tally.failures[status];
      Message(where() + StatusText(status));
    }
  }
  if (!Flushed()) return kExitInputOutput;
  if (call.strError == nullptr) {
    Message("status unknown: the plug-in has no vok_StrError");
    return kExitOk;
  }
  Message(LineSummary(tally));
  return tally.failed == 0 ? kExitOk : kExitFailureStatus;
}

int RunCall(const vokhost::VokhostOptions& options) {
  std::string error;
  const std::string shownName = vokhost::Shown(options.method);
  host::RegisteredMethod method;
  // A name with bytes that cannot be shown matches no method either.
  if (!host::FindRegisteredMethod(
          shownName == options.method ? options.method : shownName, &method,
          &error))
    return UsageError(error);
  if (options.arguments.size() != method.parameters.size())
    return UsageError(Describe(method) + " (got " +
                      std::to_string(options.arguments.size()) + ")");
  PreparedCall call;
  call.method = &method;
  call.options = &options;
  host::RegisteredMethod checkType;
  if (options.mode) {
    if (!host::FindRegisteredMethod("vok_StrCheckType", &checkType, &error))
      return UsageError("--mode: " + error);
    call.checkType = checkType.function;
  }
  host::RegisteredMethod strError;
  if (host::FindRegisteredMethod("vok_StrError", &strError, &error))
    call.strError = strError.function;

  vokhost::CallArguments arguments;
  if (!vokhost::ReadCallArguments(method, options, &arguments, &error))
    return UsageError(error);
  Prepare(arguments, &call);
  if (options.lines) return RunLines(call, arguments);

  int32_t status = 0;
  if (!CallOnce(call, std::nullopt, vokhost::TextLine{}, &status, &error)) {
    Flushed();
    Message("vokhost: " + error);
    return kExitUsage;
  }
  if (!Flushed()) return kExitInputOutput;
  if (call.strError == nullptr) {
    Message("status unknown: the plug-in has no vok_StrError");
    return kExitOk;
  }
  Message(StatusText(status));
  return status == 0 ? kExitOk : kExitFailureStatus;
}

int Run(const std::vector<std::string>& args) {
  vokhost::StartOutput();
  vokhost::InitTerminalEncoding();
  vokhost::VokhostOptions options;
  std::string error;
  if (!vokhost::ParseVokhostOptions(args, &options, &error))
    return UsageError(error);
  if (options.help || options.version) {
    vokhost::WriteOutput(options.help ? vokhost::VokhostUsage()
                                   : "vokhost " VOKHOST_VERSION "\n");
    return Flushed() ? kExitOk : kExitInputOutput;
  }

  host::LoadedPlugin plugin;
  const std::string path = options.pluginPath.empty()
                               ? host::DefaultPluginPath()
                               : options.pluginPath;
  if (!host::LoadPlugin(path, &plugin, &error)) return UsageError(error);
  host::ResetHost();
  // The command reads results from the strings themselves: a build costs
  // one copy, as in a real host, so that large results fit.
  host::KeepBuildBytes(false);
  plugin.main(host::HostResolver());
  // From here on nothing reads the host's call records.
  host::RecordCalls(false);

  if (options.command == "methods") {
    for (const MethodDefinition& row : host::RegisteredMethods()) {
      vokhost::WriteOutput(row.declaration != nullptr ? row.declaration : "");
      vokhost::WriteOutput("\n");
    }
    return Flushed() ? kExitOk : kExitInputOutput;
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
