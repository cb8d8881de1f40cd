// The vokhost command, run as a separate program against the built plug-in.
#include <gtest/gtest.h>

#include "tests/vokhost/run_vokhost.h"

namespace vokhost_test {
namespace {

// An empty `part` is found in any text, so a table row that leaves its message empty passes this
// check whatever standard error holds.
bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(VokhostMethods, PrintsEachDeclarationAsReceived) {
  const Outcome run = RunVokhost({"methods"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The whole listing is compared, so the order of the methods, the blanks inside
  // `vok_StrCheckType( Type as Integer )` and the lower-case types of `vok_CountFields` all count.
  // A method added to the plug-in or a declaration reworded there has to be changed here too.
  EXPECT_EQ(run.out,
            "vok_StrCheckType( Type as Integer )\n"
            "vok_StrError as Integer\n"
            "vok_CountFields(source as string, separator as string) as "
            "integer\n"
            "vok_NthField(source as String, separator as String, fieldNumber "
            "as Integer) as String\n"
            "vok_ReplaceAll(sourceString as String, oldString as String, "
            "newString as String) as String\n"
            "vok_Replace(sourceString as String, oldString as String, "
            "newString as String) as String\n");
}

// One way of writing arguments and the output it must give. `fileBytes` comes last and has a
// default so that rows without a file can leave it out; it is used only where an argument is
// exactly "@FILE".
struct FormCase {
  std::string name;
  std::vector<std::string> args;  // "@FILE": a file holding fileBytes
  std::string input;              // standard input
  std::string expected;           // standard output
  std::string fileBytes = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of dumping
// the struct's raw bytes.
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class VokhostArgumentForm : public ::testing::TestWithParam<FormCase> {};

// Suits only calls that succeed: status 0 and exit code 0 are fixed here, so a row that should
// fail belongs in the `VokhostError` table.
TEST_P(VokhostArgumentForm, ReachesTheMethodAsBytes) {
  const FormCase& c = GetParam();
  std::vector<std::string> args = c.args;
  // The parameter is const, so the path goes into a copy of the arguments. The path is known only
  // once the scratch file is written, which is why the table holds a placeholder.
  for (std::string& arg : args)
    if (arg == "@FILE") arg = "@" + ScratchFile("form.bin", c.fileBytes);
  const Outcome run = RunVokhost(args, c.input);
  EXPECT_EQ(run.out, c.expected);
  // Compared whole, not searched, so an extra warning on standard error fails the case as well.
  EXPECT_EQ(run.err, "status 0 StrNoError\n");
  EXPECT_EQ(run.exitCode, 0);
}

// The file's CR LF stays part of the text: without --lines it is one string.
const std::string kFileBytes("\x95\x5C\x5C\x41\r\n", 6);

// In "File" the bytes 95 5C 5C 41 0D 0A split at the second 5C, and field 2 is 41 0D 0A. In
// "LiteralText" the prefix t: keeps "-" from meaning standard input and "@x:" from meaning a file;
// the one "-" of the source becomes "@x:", and --raw adds no line end. "StandardInput" also shows
// that a method is found without its vok_ prefix.
INSTANTIATE_TEST_SUITE_P(
    Forms, VokhostArgumentForm,
    ::testing::Values(
        FormCase{"AsciiText",
                 {"--hex", "call", "vok_NthField", "a,b", ",", "2"},
                 "",
                 "62\n"},
        // 5C inside the double-byte 95 5C is no separator.
        FormCase{"Hex",
                 {"--hex", "call", "vok_NthField", "x:955c5C41", "x:5C", "2"},
                 "",
                 "41\n"},
        FormCase{"File",
                 {"--hex", "call", "vok_NthField", "@FILE", "x:5C", "2"},
                 "",
                 "410D0A\n",
                 kFileBytes},
        FormCase{
            "StandardInput", {"call", "CountFields", "-", ";"}, "p;q;r", "3\n"},
        FormCase{"LiteralText",
                 {"--raw", "call", "vok_ReplaceAll", "t:-", "t:-", "t:@x:"},
                 "",
                 "@x:"}));

#if !defined(_WIN32)
// Text arguments and String results pass through the terminal's encoding.
TEST(VokhostEncoding, ConvertsBetweenUtf8AndShiftJis) {
  const Outcome hex = RunVokhost(
      {"--hex", "call", "vok_ReplaceAll", "C:\\データ\\表.csv", "\\", "/"});
  // C:/データ/表.csv in CP932: the 5C of 表 stays, the real backslashes go.
  EXPECT_EQ(hex.out, "433A2F8366815B835E2F955C2E637376\n");
  // Without --hex the result has to be converted back as well: ソ is 83 5C in the plug-in and must
  // come out as UTF-8 again.
  const Outcome text =
      RunVokhost({"call", "vok_NthField", "能力,表,ソ", ",", "3"});
  EXPECT_EQ(text.out, "ソ\n");
  EXPECT_EQ(text.exitCode, 0);
}

// In C, POSIX, or a locale that is not installed, arguments are UTF-8;
// bytes that are no UTF-8 are a usage error and are echoed escaped.
TEST(VokhostEncoding, UnsetOrMissingLocaleReadsUtf8) {
  struct Case {
    const char* locale;
    std::string text;
    int exitCode;
    std::string out;  // hexadecimal result
    std::string message = {};
  };
  // The byte number in the messages counts from 1: in "a\xFF,x" the a is byte 1 and FF byte 2. The
  // control byte 1B is valid UTF-8, so the last row still names byte 2, but it has to be echoed as
  // \x1B rather than sent raw to the terminal.
  const Case cases[] = {
      {"C", "表,x", 0, "955C\n"},
      {"POSIX", "表,x", 0, "955C\n"},
      {"xx_NO.UTF-8", "表,x", 0, "955C\n"},
      {"C", "a\xFF,x", 2, "", "'a\\xFF,x' is not valid UTF-8 (byte 2)"},
      {"C.UTF-8", "\x1B\xFF", 2, "",
       "'\\x1B\\xFF' is not valid UTF-8 (byte 2)"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunVokhost(
        {"--hex", "call", "vok_NthField", c.text, ",", "1"}, "", c.locale);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.locale << " " << run.err;
    EXPECT_EQ(run.out, c.out) << c.locale;
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
  }
}

TEST(VokhostLines, EachResultGoesOutBeforeTheNextLineIsRead) {
  // The input stays open after its single line, so a count kept in a buffer until the end of input
  // would not show up here.
  const std::string got = OutputWhileInputOpen(
      {"--lines", "call", "vok_CountFields", "-", ","}, "a,b,c\n", 2, 20);
  EXPECT_EQ(got, "3\n");
}
#endif

TEST(VokhostOutput, WriteErrorsExitNonZero) {
  for (OutputTo output : {OutputTo::Unwritable, OutputTo::Closed}) {
    // The call itself would succeed, since field 2 of "a,b" exists, so exit code 3 can come only
    // from the output. It differs from 1, a method's failure status, and 2, a usage error. The
    // input and the locale are spelled out only because `output` follows them.
    const Outcome run = RunVokhost({"call", "vok_NthField", "a,b", ",", "2"},
                                   "", "C.UTF-8", output);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_TRUE(Contains(run.err, "vokhost: write error: ")) << run.err;
  }
}

// Kanji arguments and file names arrive whole, also where the ANSI code
// page cannot hold them (1252 under wine); messages end in LF alone.
TEST(VokhostUnicode, KanjiArgumentsAndFileNames) {
  const Outcome nth =
      RunVokhost({"--hex", "call", "vok_NthField", "表計算,ソ", ",", "2"});
  EXPECT_EQ(nth.out, "835C\n");
  EXPECT_EQ(nth.err, "status 0 StrNoError\n");
  EXPECT_EQ(nth.exitCode, 0);

  // 表 is 95 5C: its backslash byte is no separator, and each 表 counts.
  const std::string file =
      ScratchFile("データ表.csv", "\x95\x5C\x5C\x95\x5C\x41\x95\x5C");
  // The bytes read as 表, a backslash, 表, A, 表. Three separators make four fields: empty, the
  // backslash, A, and empty.
  const Outcome count =
      RunVokhost({"call", "vok_CountFields", "@" + file, "表"});
  EXPECT_EQ(count.out, "4\n");
  EXPECT_EQ(count.exitCode, 0) << count.err;
}

// No best-fit stand-in: a character without a Shift_JIS form is refused.
TEST(VokhostEncoding, TextWithoutShiftJisFormIsAUsageError) {
  // The four bytes are U+1F600. Exit code 2, not 1, shows that the text is refused as an argument
  // and not through a method's status.
  const Outcome run =
      RunVokhost({"call", "vok_CountFields", "\xF0\x9F\x98\x80", ","});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Contains(run.err, "cannot convert")) << run.err;
}

TEST(VokhostLines, CallsOncePerLineAndBlankLinesAreOrdinary) {
  const std::string file =
      "@" + ScratchFile("lines.csv", "a,b\r\n\r\nc,d,e\r\nlast\r\n\r\n");
  // The lines are "a,b", empty, "c,d,e", "last" and empty. An empty line has 0 fields, while
  // "last", with text but no separator, has 1. The final CR LF ends the fifth line and starts no
  // sixth.
  const Outcome count =
      RunVokhost({"--lines", "call", "vok_CountFields", file, ","});
  EXPECT_EQ(count.out, "2\n0\n3\n1\n0\n");
  EXPECT_EQ(count.err, "5 lines, status 0 StrNoError on every line\n");
  EXPECT_EQ(count.exitCode, 0);

  // Raw results keep each line's own line end.
  const Outcome replace = RunVokhost(
      {"--lines", "--raw", "call", "vok_ReplaceAll", file, ",", ";"});
  EXPECT_EQ(replace.out, "a;b\r\n\r\nc;d;e\r\nlast\r\n\r\n");
  EXPECT_EQ(replace.exitCode, 0);

  // A failure on lines with text still counts, and is named per line,
  // with the program and the file.
  const Outcome nth =
      RunVokhost({"--lines", "call", "vok_NthField", file, ",", "0"});
  // `substr(1)` takes off the "@", which marks the argument as a file and is no part of the name
  // in the message.
  EXPECT_TRUE(Contains(nth.err, "vokhost: file '" + file.substr(1) +
                                    "', line 1: status 4 StrErrBadFieldNumber"))
      << nth.err;
  EXPECT_EQ(nth.exitCode, 1);
}

TEST(VokhostLines, ReadsStandardInputAndSetsModeForEveryLine) {
  // Mode 1 lasts one call; set before each line it holds on both.
  const Outcome run = RunVokhost(
      {"--mode", "65537", "--lines", "call", "vok_CountFields", "-", "ab"},
      "1AB2ab3\n1AB2ab3\n");
  EXPECT_EQ(run.out, "2\n2\n");
  EXPECT_TRUE(Contains(run.err, "2 lines")) << run.err;
  EXPECT_EQ(run.exitCode, 0);
}

// The line may be any String argument, and a field far into the line is
// found across batches of separators.
TEST(VokhostLines, TheLineInAnyArgumentAndFieldsFarIntoIt) {
  // The source is the fixed text "a,b,c" and each line is the separator. "," gives 3 fields; the
  // empty line gives status 2 and the count 1; "b," cuts the text into "a," and "c", so 2. Had the
  // CR LF stayed in the separator, the last line would match nothing.
  const Outcome separators =
      RunVokhost({"--lines", "call", "vok_CountFields", "x:612C622C63", "-"},
                 ",\n\nb,\r\n");
  EXPECT_EQ(separators.out, "3\n1\n2\n");
  EXPECT_TRUE(Contains(separators.err,
                       "vokhost: standard input, line 2: status 2 "
                       "StrErrNoSeparator"))
      << separators.err;
  const Outcome with = RunVokhost(
      {"--lines", "--raw", "call", "vok_ReplaceAll", "x:612C62", ",", "-"},
      "\x95\x5C\r\n\n");
  // The literal is broken after \x5C because b is a hexadecimal digit and would be read as part of
  // the escape.
  EXPECT_EQ(with.out,
            "a\x95\x5C"
            "b\r\nab\n");
  EXPECT_EQ(with.exitCode, 0) << with.err;

  // Field n holds the number n as text, so the expected result is the field number itself.
  std::string line = "1";
  for (int i = 2; i <= 1000; ++i) line += "," + std::to_string(i);
  // The same line twice, with different line ends: a position carried over from the first line
  // would spoil the second result.
  const std::string file =
      "@" + ScratchFile("fields.csv", line + "\r\n" + line + "\n");
  // 1000 is the last field and 1001 one past it, which gives an empty result on each line.
  for (const char* field : {"256", "257", "1000", "1001"}) {
    const Outcome run =
        RunVokhost({"--lines", "call", "vok_NthField", file, ",", field});
    const std::string expected =
        std::string(field) == "1001" ? "" : std::string(field);
    EXPECT_EQ(run.out, expected + "\n" + expected + "\n") << field;
  }
  EXPECT_EQ(RunVokhost({"--lines", "call", "vok_CountFields", file, ","}).out,
            "1000\n1000\n");
}

// Replacements in each line: every occurrence or the first, letters
// folded in mode 0, a result shorter or longer than the line.
TEST(VokhostLines, ReplacesInEachLine) {
  struct Case {
    const char* method;
    const char* with;
    const char* expected;
  };
  // "x:" is the hexadecimal form without digits, an empty replacement, so "1AB2ab3" shrinks to
  // "123" and "ab" to an empty line that keeps its line feed. `vok_Replace` must take the
  // upper-case "AB" as its first match and leave the later "ab", giving "1xyz2ab3".
  const Case cases[] = {
      {"vok_ReplaceAll", "x:", "123\r\n\n\nno\n"},
      {"vok_Replace", "xyz", "1xyz2ab3\r\nxyz\n\nno\n"},
  };
  for (const Case& c : cases) {
    const Outcome run =
        RunVokhost({"--lines", "--raw", "call", c.method, "-", "ab", c.with},
                   "1AB2ab3\r\nab\n\nno\n");
    EXPECT_EQ(run.out, c.expected) << c.method;
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

// A call that must fail. `message` is searched for within standard error, so a row may quote just
// the part that matters.
struct ErrorCase {
  std::string name;
  std::vector<std::string> args;
  int exitCode;
  std::string message;  // part of standard error
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class VokhostError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(VokhostError, ExitsWithCodeAndMessage) {
  const ErrorCase& c = GetParam();
  // The large file is made only when the row naming "@SPARSE" runs, not while the table is built.
  std::vector<std::string> args = c.args;
  // One byte past the longest host string, and no disk space taken.
  for (std::string& arg : args)
    if (arg == "@SPARSE")
      arg = "@" + SparseScratchFile("sparse.bin", 2147483648u);
  const Outcome run = RunVokhost(args);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
}

// Exit code 1 means the method ran and reported a failure: "-1" is a valid integer, so it reaches
// `vok_NthField`, which answers with status 4. The rows with 2 stop on the arguments or the input,
// as "3x" does, or 2147483648, one above the 32-bit maximum. Missing files and directories appear
// for plain calls, --lines and cut, which must all word the error alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, VokhostError,
    ::testing::Values(
        ErrorCase{"FailureStatus",
                  {"call", "vok_NthField", "a", ",", "-1"},
                  1,
                  "status 4 StrErrBadFieldNumber"},
        ErrorCase{"UnknownMethod",
                  {"call", "vok_Nothing", "a"},
                  2,
                  "unknown method 'vok_Nothing'"},
        ErrorCase{"TooFewArguments",
                  {"call", "vok_CountFields", "a"},
                  2,
                  "vok_CountFields takes 2 arguments"},
        ErrorCase{"IntegerTooLarge",
                  {"call", "vok_NthField", "a", ",", "2147483648"},
                  2,
                  "'2147483648' is not a decimal integer that fits 32 bits"},
        ErrorCase{"IntegerWithJunk",
                  {"call", "vok_NthField", "a", ",", "3x"},
                  2,
                  "'3x' is not a decimal integer"},
        ErrorCase{"UnreadableFile",
                  {"call", "vok_CountFields", "@no-such-file.csv", ","},
                  2,
                  "cannot read file 'no-such-file.csv'"},
        ErrorCase{
            "LinesUnreadableFile",
            {"--lines", "call", "vok_CountFields", "@no-such-file.csv", ","},
            2,
            "cannot read file 'no-such-file.csv'"},
        ErrorCase{"CutUnreadableFile",
                  {"cut", "-f", "1", "no-such-file.csv"},
                  2,
                  "cannot read file 'no-such-file.csv'"},
        ErrorCase{"ZeroTerminatedWithoutLines",
                  {"-z", "call", "vok_CountFields", "a", ","},
                  2,
                  "-z goes with --lines or cut"},
        ErrorCase{"BadHex",
                  {"call", "vok_CountFields", "x:4G", ","},
                  2,
                  "'4G' is not pairs of hexadecimal digits"},
        ErrorCase{"MissingPlugin",
                  {"--plugin", "no-such-plugin", "methods"},
                  2,
                  "cannot load plug-in 'no-such-plugin'"},
        ErrorCase{"LinesWithoutFile",
                  {"--lines", "call", "vok_CountFields", "a", ","},
                  2,
                  "--lines needs a String argument given as @FILE or -"},
        ErrorCase{"UnknownOption",
                  {"--frob", "methods"},
                  2,
                  "unknown option '--frob'"},
        ErrorCase{"Directory",
                  {"call", "vok_CountFields", "@.", ","},
                  2,
                  "cannot read file '.': it is a directory"},
        ErrorCase{"CutDirectory",
                  {"cut", "-f", "1", "."},
                  2,
                  "cannot read file '.': it is a directory"},
        ErrorCase{"LinesFromDirectory",
                  {"--lines", "call", "vok_CountFields", "@.", ","},
                  2,
                  "cannot read file '.': it is a directory"},
        ErrorCase{"FileLongerThanAHostString",
                  {"call", "vok_CountFields", "@SPARSE", ","},
                  2,
                  "is longer than the host's longest string (2147483647 "
                  "bytes)"}));

TEST(VokhostHelp, ShowsUsageWithExamplesAndVersion) {
  const Outcome help = RunVokhost({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(Contains(help.out, "--lines call vok_NthField @data.csv , 3"));
  EXPECT_TRUE(Contains(help.out, "call vok_ReplaceAll"));
  EXPECT_EQ(RunVokhost({"-h"}).out, help.out);
  const Outcome version = RunVokhost({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // `rfind` from position 0 can match only at the start, so this tests the prefix and leaves the
  // version number free to change.
  EXPECT_EQ(version.out.rfind("vokhost ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace vokhost_test
