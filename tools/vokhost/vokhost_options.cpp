#include "tools/vokhost/vokhost_options.h"

#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/line_commands.h"
#include "tools/vokhost/option_table.h"
#include "tools/vokhost/terminal_encoding.h"

namespace vokhost {
namespace {

// The options before the command.
constexpr Option<VokhostOptions> kGlobalOptions[] = {
    {"", "--plugin", true,
     [](VokhostOptions* o, const std::string& value, std::string*) {
       o->pluginPath = value;
       return true;
     }},
    {"", "--mode", true,
     [](VokhostOptions* o, const std::string& value, std::string* error) {
       int32_t mode = 0;
       if (!ParseInt32(value, &mode)) {
         *error = "--mode needs a decimal 32-bit integer, not '" +
                  Shown(value) + "'";
         return false;
       }
       o->mode = mode;
       return true;
     }},
    {"", "--lines", false, &SetFlag<&VokhostOptions::lines>},
    {"", "--raw", false, &SetFlag<&VokhostOptions::raw>},
    {"", "--hex", false, &SetFlag<&VokhostOptions::hex>},
    {"-q", "--quiet", false, &SetFlag<&VokhostOptions::quiet>},
    {"-z", "--zero-terminated", false,
     &SetFlag<&VokhostOptions::zeroTerminated>},
    {"-h", "--help", false, &SetFlag<&VokhostOptions::help>, true},
    {"", "--version", false, &SetFlag<&VokhostOptions::version>, true},
};

// The commands: the plug-in's two, and the line commands
// (tools/vokhost/line_commands.h), which take every argument after their
// name as their own (their options and files).
std::string CommandNames() {
  std::vector<std::string_view> names = {"methods", "call"};
  for (std::string_view name : LineCommandNames()) names.push_back(name);
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

bool IsVokhostOption(std::string_view arg) {
  return IsOptionOf<VokhostOptions>(kGlobalOptions, std::string(arg));
}

bool ParseVokhostOptions(const std::vector<std::string>& args,
                         VokhostOptions* options, std::string* error) {
  size_t i = 0;
  // Options come before the command; everything after it is arguments.
  if (!ParseOptions<VokhostOptions>(kGlobalOptions, args, &i,
                                    Operands::AfterOptions, options, nullptr,
                                    error))
    return false;
  if (options->help || options->version) return true;
  if (options->raw && options->hex) {
    *error = "--raw and --hex exclude each other";
    return false;
  }
  if (i >= args.size()) {
    *error = "no command given (" + CommandNames() + ")";
    return false;
  }
  options->command = args[i++];
  const bool lineCommand = FindLineCommand(options->command) != nullptr;
  if (!lineCommand && options->command != "methods" &&
      options->command != "call") {
    *error = "unknown command '" + Shown(options->command) + "' (" +
             CommandNames() + ")";
    return false;
  }
  if (options->command == "methods") {
    if (i < args.size()) {
      *error = "methods takes no arguments";
      return false;
    }
    if (options->mode || options->lines || options->raw || options->hex ||
        options->zeroTerminated) {
      *error = "--mode, --lines, --raw, --hex and -z apply to call only";
      return false;
    }
    return true;
  }
  if (lineCommand) {
    if (options->lines) {
      *error =
          options->command + " reads its input itself; --lines is for call";
      return false;
    }
    options->arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i),
                              args.end());
    return true;
  }
  if (i >= args.size()) {
    *error = "call needs a method name";
    return false;
  }
  if (options->zeroTerminated && !options->lines) {
    *error = "-z goes with --lines or cut: call reads no lines without it";
    return false;
  }
  options->method = args[i++];
  options->arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i),
                            args.end());
  return true;
}

namespace {

std::string CutOptionsText() {
  return R"(Cut options (after cut, as cut takes them):
  -d SEP, --delimiter=SEP     the separator, a String argument (below) of
                              any length; a lone - is a hyphen; default tab
  -f LIST, --fields=LIST      fields from 1: 3, 1,3, 2-4, 3-, -2
  --output-delimiter=TEXT     joins the fields written (default: SEP)
  -s, --only-delimited        leave out lines without the separator (else
                              they are written whole)
  --complement                write the fields LIST does not name
  --csv                       records as Python's csv module reads them:
                              a field that starts with a double quote runs
                              to its closing quote and may hold SEP,
                              doubled quotes and line ends; a record ends
                              at CR LF, LF or CR outside quotes; fields are
                              written as they are, quotes kept
  --unquote                   with --csv: write each field's content, its
                              quotes taken off and doubled quotes single;
                              when several fields may be written, one that
                              holds the output delimiter, a quote or a line
                              end is quoted again, to read back as one
  --record-limit=BYTES        with --csv: the longest record (default
                              16777216); a longer one is reported with its
                              line and byte offset and skipped, and the cut
                              goes on at the next line (exit status 1)
  -z, --zero-terminated       lines end at NUL, not LF, as vokhost -z
  --header                    the first line (with --csv, record) of each
                              input names the fields, and -f may name them
                              too, in the terminal's encoding: -f 2,name;
                              the header is cut as every line
  -j N, --jobs=N              cut one regular file on N threads (default:
                              the processor count; 1: one thread), in
                              pieces that start at line starts, the output
                              in input order, byte for byte as one thread
                              writes it; with --raw or --hex only (text
                              for the terminal is written by one thread)
  -h, --help                  show the cut's help
  Fields come out in the order of the line. Neighbouring fields are written
  with the separators between them as the line has them; others are joined
  by SEP as given. Without --csv quotes are not honoured: every separator
  cuts. With --csv a record whose quotes the input leaves open is written
  as read, and reported with the line of its opening quote (exit status 1);
  -z does not go with --csv.
)";
}

}  // namespace

// CutOptionsText ends its last line itself, so the \n that opens the literal after it gives a
// blank line.
std::string CutUsage() {
  return "Usage: vokhost [OPTIONS] cut [-d SEP] -f LIST [CUT OPTIONS] "
         "[FILE...]\n\nWrites the fields LIST of each line of the FILEs (or "
         "of standard input;\n- is standard input), cut at SEP only on "
         "character boundaries.\n\n" +
         CutOptionsText() +
         "\nSEP and TEXT take vokhost's String forms (TEXT, @FILE, x:HEX, "
         "t:TEXT);\nvokhost --help describes them, the options before cut "
         "and the exit status.\n";
}

std::string VokhostUsage() {
  return R"(Usage: vokhost [OPTIONS] methods
  or:  vokhost [OPTIONS] call METHOD ARG...
  or:  vokhost [OPTIONS] cut [-d SEP] -f LIST [CUT OPTIONS] [FILE...]
  or:  vokhost [OPTIONS] grep [GREP OPTIONS] PATTERN [FILE...]
  or:  vokhost [OPTIONS] conv (--to-utf8 | --from-utf8) [-c] [FILE...]
  or:  vokhost [OPTIONS] check [--json] [FILE...]

Loads the Shift_JIS text plug-in, lets it register its methods, and lists
them or calls one of them; or cuts fields out of lines with the same text
engine, built into vokhost.

Commands:
  methods             print each registered declaration, one per line
  call METHOD ARG...  call the registered METHOD (any case; the vok_ prefix
                      may be left out) with one ARG per declared parameter
  cut                 write the fields LIST of each line of the FILEs (or
                      of standard input; - is standard input), cut at SEP
                      as vok_NthField cuts: only on character boundaries,
                      letters in either case unless --mode says otherwise
  grep                the lines of the FILEs that hold PATTERN, a fixed
                      string found only where a character starts (vokhost
                      grep --help)
  conv                convert the FILEs from CP932 to UTF-8 (--to-utf8) or
                      back (--from-utf8) in bounded memory; the first bytes
                      that do not convert stop it, with their place, unless
                      -c replaces them (vokhost conv --help)
  check               one line per FILE: whether it is valid CP932, the
                      extension characters it holds, what a round trip
                      through Unicode or a strict Shift_JIS decoder would
                      make of it (--json for programs; vokhost check --help)

Options (before the command):
  --plugin PATH  load this plug-in (default: the one beside vokhost); cut
                 needs none
  --mode N       call vok_StrCheckType(N) before each call: 0 (the default)
                 folds ASCII letters and respects double-byte characters,
                 1 compares bytes exactly for one call, other values always;
                 the cut and each line's call (--lines) compare likewise
  --lines        read the first String argument given as @FILE or - line
                 by line (LF or CR LF) and call the method once per line
                 (vok_CountFields, vok_NthField, vok_ReplaceAll and
                 vok_Replace on the line as the source run in the engine
                 built into vokhost, by the plug-in's own rules for results
                 and statuses); results go out as they
                 are made, and before vokhost waits for more input, so it
                 works at the end of a pipe
  --raw          write String results as raw Shift_JIS bytes
  --hex          write String results in hexadecimal
  -q, --quiet    no status line (call) or summary (--lines) when every
                 status was 0, and no warning about the input's encoding;
                 failures are still reported
  -z, --zero-terminated
                 the lines that cut or call (--lines) reads end at NUL,
                 not LF (no CR is taken off), and each output line ends
                 with the NUL its input line had
  -h, --help     show this text
  --version      show the version

)" + CutOptionsText() +
         R"(
Arguments, read by the declared parameter type:
  Integer   decimal, fitting 32 bits: 3, -1
  String    one of the five forms that follow
  TEXT      text in the terminal's encoding, converted to Shift_JIS
  @FILE     the raw bytes of FILE (taken as Shift_JIS)
  x:HEX     raw bytes in hexadecimal: x:955C is the Shift_JIS bytes of one
            kanji whose second byte is a backslash
  -         the raw bytes of standard input
  t:TEXT    TEXT itself, also when it starts with @, x: or t:, or is a
            lone -
  A TEXT that is a C escape (\t, \n, \r, \0) stays those two characters,
  with a note on how to write the byte: a tab is x:09 (or $'\t' in the
  shell); t:\t gives the two characters without the note.
  A String holds at most 2147483647 bytes: a longer file is refused before
  it is read, and under --lines or cut a longer line is skipped as a
  failure (in a file without being held).

The terminal's encoding is the locale's; in the C or POSIX locale, or one
that is not installed, it is UTF-8. On Windows the command line is read as
Unicode, a console is written in Unicode, and redirected output uses the
ANSI code page. Text without a Shift_JIS form is a usage error; nothing is
replaced by a similar character.

Output: one line per call: an Integer in decimal, a String converted to the
terminal's encoding (--hex: hexadecimal; --raw: the bytes as they are, ended
by the input line's own line end under --lines and cut, and by nothing
otherwise). Bytes the terminal's encoding cannot show are written as \xHH,
and the run goes on. The status that vok_StrError reports goes to standard
error, for example "status 0 StrNoError"; with --lines, each failing line
and a summary. cut says nothing when all went well. A blank line is an
ordinary line: its result is printed, and its status 1 (no source) is no
failure.

An input of cut or --lines whose first block reads as UTF-8 and not as
plausible Shift_JIS, or as UTF-16 (a byte order mark, or NULs at even or
at odd offsets only), gets one warning on standard error (-q leaves it
out) that names the conversion to run, such as iconv -f UTF-8 -t CP932;
the run goes on.

Exit status, the same for every command: 0 when every status was 0, 1 when a method reported a failure
status, a line was too long, or a result was shown with \xHH escapes, 2 for
a usage error (unknown method, wrong number of arguments, bad integer or
hex, a file that cannot be opened or is too long, plug-in not loadable,
text that cannot be converted), 3 when reading an opened input or writing
the output failed (a full disk), and 141 at once and without a message when the output is a pipe
whose reader has gone (as a shell reports a filter ended by SIGPIPE).

Examples, with data.csv a Shift_JIS CSV file:
  vokhost methods
      the declarations of the methods the plug-in registers
  vokhost --lines call vok_CountFields @data.csv ,
      the number of fields on each line
  vokhost --lines call vok_NthField @data.csv , 3
      the third column, shown in the terminal's encoding
  vokhost --raw cut -d , -f 2-4 data.csv > columns.csv
      the second to fourth columns as a Shift_JIS file, line ends kept
  find . -print0 | vokhost --raw cut -z -d / -f 3-
      each path below the folder without ./ and its first folder, ended by
      NUL as find wrote it
  vokhost --lines --raw call vok_ReplaceAll @data.csv Tokyo Osaka > new.csv
      data.csv with every Tokyo (in any case of its letters) replaced by
      Osaka, line ends kept
  tail -f log.csv | vokhost --lines call vok_NthField - , 2
      the second column of each line as it arrives
  vokhost call vok_CountFields x:955C5C41 x:5C
      prints 2: the backslash byte inside the kanji is no separator
)";
}

}  // namespace vokhost
