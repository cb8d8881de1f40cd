// The vokhost command: loads the plug-in through the stand-in host and
// lists or calls the methods it registers.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/argument_bytes.h"
#include "host/plugin_loader.h"
#include "host/registered_method.h"
#include "host/stand_in_host.h"
#include "host/status_names.h"
#include "host/terminal_encoding.h"
#include "host/text_lines.h"
#include "host/vokhost_options.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#ifndef VOKHOST_VERSION
// Must be a string literal, since Run joins it to its neighbours at compile time.
#define VOKHOST_VERSION "0"
#endif

namespace {

constexpr int kExitOk = 0;
// The method ran, but vok_StrError gave a status other than 0 for at least one call.
constexpr int kExitFailureStatus = 1;
// Also returned when the plug-in cannot be loaded or a result cannot be shown.
constexpr int kExitUsage = 2;

int UsageError(const std::string& message) {
  std::fprintf(stderr, "vokhost: %s\n", message.c_str());
  std::fprintf(stderr, "Try 'vokhost --help'.\n");
  return kExitUsage;
}

void Write(std::string_view bytes) {
  if (bytes.empty()) return;  // its data() may be null
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

std::string Describe(const host::RegisteredMethod& method) {
  std::string text = method.declaration.name + " takes " +
                     std::to_string(method.parameters.size()) + " argument";
  if (method.parameters.size() != 1) text += "s";
  return text + ": " + method.text;
}

// The argument values of one call, with the String argument that --lines
// cuts into lines.
struct CallArguments {
  std::vector<host::Value> values;
  // Index into values of the first String argument given as @FILE or -; empty when there is none.
  std::optional<size_t> linesIndex;
};

// The caller must have matched the argument count to the method's parameters first, because both
// parameter lists are indexed by argument position.
bool ReadArguments(const host::RegisteredMethod& method,
                   const host::VokhostOptions& options,
                   const host::TerminalEncoding& encoding, CallArguments* call,
                   std::string* error) {
  bool stdinUsed = false;
  for (size_t i = 0; i < options.arguments.size(); ++i) {
    const std::string& arg = options.arguments[i];
    const host::Parameter& parameter = method.declaration.parameters[i];
    const std::string where = "argument " + std::to_string(i + 1) + " (" +
                              parameter.name + " as " + parameter.type + ")";
    host::Value value;
    // The parameter's type is tested before any prefix, so "-", "@", "x:" and "t:" have a meaning
    // for String parameters only.
    if (method.parameters[i] == host::ValueType::Integer) {
      if (!host::ParseInt32(arg, &value.integer)) {
        *error = where + ": '" + arg +
                 "' is not a decimal integer that fits 32 bits";
        return false;
      }
    } else if (arg == "-") {
      // Standard input can be read to its end just once, so a second "-" is refused instead of
      // getting empty text.
      if (stdinUsed) {
        *error = where + ": standard input is already used by an argument";
        return false;
      }
      stdinUsed = true;
      // Input from here, from a file or from hex digits skips ToShiftJis; only text typed as an
      // argument is converted.
      value.bytes = host::ReadStandardInput();
      if (!call->linesIndex) call->linesIndex = i;
    } else if (arg.size() > 1 && arg[0] == '@') {
      // A lone "@" does not reach this branch and is taken as plain text.
      std::string readError;
      if (!host::ReadFileBytes(arg.substr(1), &value.bytes, &readError)) {
        *error = where + ": " + readError;
        return false;
      }
      if (!call->linesIndex) call->linesIndex = i;
    } else if (arg.compare(0, 2, "x:") == 0) {
      if (!host::DecodeHex(std::string_view(arg).substr(2), &value.bytes)) {
        *error = where + ": '" + arg.substr(2) +
                 "' is not pairs of hexadecimal digits";
        return false;
      }
    } else {
      // "t:" marks the rest as plain text, for values that look like another form: "t:-" gives "-"
      // and "t:x:41" gives "x:41". One prefix is removed, so "t:t:a" gives "t:a".
      const std::string_view text = arg.compare(0, 2, "t:") == 0
                                        ? std::string_view(arg).substr(2)
                                        : std::string_view(arg);
      std::string convertError;
      if (!encoding.ToShiftJis(text, &value.bytes, &convertError)) {
        *error = where + ": " + convertError;
        return false;
      }
    }
    call->values.push_back(std::move(value));
  }
  if (options.lines && !call->linesIndex) {
    *error = "--lines needs a String argument given as @FILE or -";
    return false;
  }
  return true;
}

// Writes one result; false with a message when a String result cannot be
// shown in the terminal's encoding.
bool WriteResult(const host::RegisteredMethod& method,
                 const host::Value& result, std::string_view lineEnd,
                 const host::VokhostOptions& options,
                 const host::TerminalEncoding& encoding, std::string* error) {
  if (!method.result) return true;
  if (*method.result == host::ValueType::Integer) {
    // An Integer ignores --raw and --hex, and ends in a plain newline whatever ending the input
    // line had.
    Write(std::to_string(result.integer) + "\n");
  } else if (options.raw) {
    // Raw output puts back the input line's own ending, so a last line without one stays so. A
    // single call has an empty ending and writes just the result.
    Write(result.bytes);
    Write(lineEnd);
  } else if (options.hex) {
    Write(host::EncodeHex(result.bytes) + "\n");
  } else {
    std::string text;
    if (!encoding.FromShiftJis(result.bytes, &text, error)) {
      *error += "; use --hex or --raw";
      return false;
    }
    Write(text + "\n");
  }
  return true;
}

std::string StatusText(int32_t status) {
  return "status " + std::to_string(status) + " " + host::StatusName(status);
}

int RunCall(const host::VokhostOptions& options,
            const host::TerminalEncoding& encoding) {
  std::string error;
  // The methods are looked up before the loop and kept as copies, because ResetHost at the end of
  // each round empties the host's list of registered methods.
  host::RegisteredMethod method;
  if (!host::FindRegisteredMethod(options.method, &method, &error))
    return UsageError(error);
  if (options.arguments.size() != method.parameters.size())
    return UsageError(Describe(method) + " (got " +
                      std::to_string(options.arguments.size()) + ")");
  host::RegisteredMethod checkType;
  if (options.mode &&
      !host::FindRegisteredMethod("vok_StrCheckType", &checkType, &error))
    return UsageError("--mode: " + error);
  host::RegisteredMethod strError;
  // A plug-in without vok_StrError can still be called; the run then ends with a note and exit
  // code 0.
  const bool haveStatus =
      host::FindRegisteredMethod("vok_StrError", &strError, &error);

  CallArguments call;
  if (!ReadArguments(method, options, encoding, &call, &error))
    return UsageError(error);

  // The calls to make: one per line under --lines, else one.
  std::vector<host::TextLine> lines;
  // The entries of lines are views into this string, so it must stay alive and unchanged until the
  // loop is done.
  std::string whole;
  if (options.lines) {
    whole = call.values[*call.linesIndex].bytes;
    lines = host::SplitLines(whole);
  } else {
    lines.push_back({{}, {}});
  }

  std::map<int32_t, int> failures;  // status -> lines
  int failedLines = 0;
  int32_t lastStatus = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    // Each round starts from a fresh copy, so that only the argument being cut into lines differs
    // between calls.
    std::vector<host::Value> values = call.values;
    if (options.lines) values[*call.linesIndex].bytes = lines[n].text;
    // The mode is set again before every call, directly ahead of the method.
    if (options.mode) host::Invoke(checkType, {host::Value{*options.mode, {}}});
    const host::Value result = host::Invoke(method, values);
    if (!WriteResult(method, result, lines[n].ending, options, encoding,
                     &error)) {
      // Results already written go out before the message. The run stops here, leaving later lines
      // uncalled.
      std::fflush(stdout);
      std::string where =
          options.lines ? "line " + std::to_string(n + 1) + ": " : "";
      std::fprintf(stderr, "vokhost: %s%s\n", where.c_str(), error.c_str());
      return kExitUsage;
    }
    if (haveStatus) {
      // Read right after the method, before the next round calls into the plug-in again.
      lastStatus = host::Invoke(strError, {}).integer;
      if (lastStatus != 0) {
        ++failedLines;
        ++failures[lastStatus];
        if (options.lines)
          std::fprintf(stderr, "line %zu: %s\n", n + 1,
                       StatusText(lastStatus).c_str());
      }
    }
    // The strings of this call are no longer needed.
    host::ResetHost();
  }
  std::fflush(stdout);

  if (!haveStatus) {
    std::fprintf(stderr, "status unknown: the plug-in has no vok_StrError\n");
    return kExitOk;
  }
  if (!options.lines) {
    std::fprintf(stderr, "%s\n", StatusText(lastStatus).c_str());
  } else if (failedLines == 0) {
    // Empty input has no lines, makes no calls and ends here as "0 lines".
    std::fprintf(stderr, "%zu lines, %s on every line\n", lines.size(),
                 StatusText(0).c_str());
  } else {
    // Statuses 0, 2, 2, 4, 0 give "3 of 5 lines failed: 2 with status 2 StrErrNoSeparator, 1 with
    // status 4 StrErrBadFieldNumber". The map lists statuses in ascending order.
    std::string summary = std::to_string(failedLines) + " of " +
                          std::to_string(lines.size()) + " lines failed:";
    const char* separator = " ";
    for (const auto& [status, count] : failures) {
      summary +=
          separator + std::to_string(count) + " with " + StatusText(status);
      separator = ", ";
    }
    std::fprintf(stderr, "%s\n", summary.c_str());
  }
  // A single call counts as one line in failedLines, so the same test serves both forms.
  return failedLines == 0 ? kExitOk : kExitFailureStatus;
}

int Run(const std::vector<std::string>& args) {
  host::VokhostOptions options;
  std::string error;
  if (!host::ParseVokhostOptions(args, &options, &error))
    return UsageError(error);
  // Help and version are answered before loading, so they work without a plug-in.
  if (options.help) {
    Write(host::VokhostUsage());
    return kExitOk;
  }
  if (options.version) {
    Write("vokhost " VOKHOST_VERSION "\n");
    return kExitOk;
  }
  const host::TerminalEncoding encoding;

  host::LoadedPlugin plugin;
  const std::string path = options.pluginPath.empty()
                               ? host::DefaultPluginPath()
                               : options.pluginPath;
  if (!host::LoadPlugin(path, &plugin, &error)) return UsageError(error);
  // Must come before the plug-in's main: a reset afterwards would drop the methods it has just
  // registered.
  host::ResetHost();
  // The command reads results from the strings themselves: a build costs
  // one copy, as in a real host, so that large results fit.
  host::KeepBuildBytes(false);
  plugin.main(host::HostResolver());

  if (options.command == "methods") {
    // Lists the declarations as received, including any that FindRegisteredMethod could not parse.
    for (const MethodDefinition& row : host::RegisteredMethods()) {
      Write(row.declaration != nullptr ? row.declaration : "");
      Write("\n");
    }
    return kExitOk;
  }
  return RunCall(options, encoding);
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // Results are written byte for byte, line ends included.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return Run(std::vector<std::string>(argv + 1, argv + argc));
}
