/*
 * Pairs each argument with the parameter at the same position and reads it by that parameter's
 * type, stopping at the first that fails. Integers and plain, prefixed or whole-file Strings go
 * through argument_bytes, while standard input and the --lines source are handled here. The
 * --lines source is only opened, and its descriptor passes to CallArguments, which holds it until
 * destroyed.
 */
#include "tools/vokhost/call_arguments.h"

#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/field_list.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/terminal_encoding.h"

namespace vokhost {
namespace {

// A String argument from a file or standard input: opened for --lines,
// else read whole.
bool ReadSource(int fd, const std::string& what, bool asLines,
                CallArguments* call, size_t index, std::string* bytes,
                std::string* error) {
  // On this path *call takes over the descriptor; the other path closes it here, whether or not
  // the read worked.
  if (asLines) {
    call->linesIndex = index;
    call->linesFd = fd;
    call->linesName = what;
    return true;
  }
  const bool ok = ReadWholeInput(fd, what, bytes, error);
  CloseInput(fd);
  return ok;
}

}  // namespace

CallArguments::~CallArguments() { CloseInput(linesFd); }

bool ReadCallArguments(const host::RegisteredMethod& method,
                       const VokhostOptions& options, CallArguments* call,
                       std::string* error) {
  bool stdinUsed = false;
  for (size_t i = 0; i < options.arguments.size(); ++i) {
    const std::string& arg = options.arguments[i];
    // Indexed without a check, so the caller must pass no more arguments than the method has
    // parameters.
    const host::Parameter& parameter = method.declaration.parameters[i];
    const std::string where = "argument " + std::to_string(i + 1) + " (" +
                              parameter.name + " as " + parameter.type + ")";
    host::Value value;
    std::string problem;
    // The first String argument from a file or standard input is the one
    // --lines cuts into lines.
    const bool asLines = options.lines && !call->linesIndex;
    bool ok = true;
    if (method.parameters[i] == host::ValueType::Integer) {
      ok = ParseInt32(arg, &value.integer);
      FieldList fields;
      std::string ignored;
      if (!ok)
        problem =
            "'" + Shown(arg) + "' is not a decimal integer that fits 32 bits";
      // Parsed only to word the message: the field list and its error text are discarded, and ok
      // stays false.
      if (!ok && ParseFieldList(arg, &fields, &ignored))
        problem +=
            "; for several fields or a range, cut them with vokhost "
            "cut -d SEP -f " +
            arg + " FILE";
    } else if (arg == "-") {
      ok = !stdinUsed;
      if (!ok) problem = "standard input is already used by an argument";
      stdinUsed = true;
      if (ok)
        ok = ReadSource(OpenStandardInput(), "standard input", asLines, call, i,
                        &value.bytes, &problem);
    } else if (asLines && arg.size() > 1 && arg[0] == '@') {
      // StringArgumentBytes would read the file whole, so the --lines source is opened here; a
      // later @FILE still goes there.
      const std::string name = arg.substr(1);
      int fd = -1;
      ok = OpenInputFile(name, &fd, &problem) &&
           ReadSource(fd, "file '" + Shown(name) + "'", asLines, call, i,
                      &value.bytes, &problem);
    } else {
      ok = StringArgumentBytes(arg, &value.bytes, &problem);
    }
    if (!ok) {
      *error = where + ": " + problem;
      return false;
    }
    // The --lines argument pushes an empty value, so that later values keep their parameter's
    // index.
    call->values.push_back(std::move(value));
  }
  if (options.lines && !call->linesIndex) {
    *error = "--lines needs a String argument given as @FILE or -";
    return false;
  }
  return true;
}

}  // namespace vokhost
