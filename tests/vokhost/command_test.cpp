// The vokhost command, run as a separate program against the built plug-in.
#include <gtest/gtest.h>

#include "run_vokhost.h"

namespace vokhost_test {
namespace {

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(VokhostMethods, PrintsEachDeclarationAsReceived) {
  const Outcome run = RunVokhost({"methods"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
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

struct FormCase {
  std::string name;
  std::vector<std::string> args;  // "@FILE": a file holding fileBytes
  std::string input;              // standard input
  std::string expected;           // standard output
  std::string fileBytes = {};
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class VokhostArgumentForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(VokhostArgumentForm, ReachesTheMethodAsBytes) {
  const FormCase& c = GetParam();
  std::vector<std::string> args = c.args;
  for (std::string& arg : args)
    if (arg == "@FILE") arg = "@" + ScratchFile("form.bin", c.fileBytes);
  const Outcome run = RunVokhost(args, c.input);
  EXPECT_EQ(run.out, c.expected);
  EXPECT_EQ(run.err, "status 0 StrNoError\n");
  EXPECT_EQ(run.exitCode, 0);
}

// The file's CR LF stays part of the text: without --lines it is one string.
const std::string kFileBytes("\x95\x5C\x5C\x41\r\n", 6);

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
  const Outcome text =
      RunVokhost({"call", "vok_NthField", "能力,表,ソ", ",", "3"});
  EXPECT_EQ(text.out, "ソ\n");
  EXPECT_EQ(text.exitCode, 0);
}

TEST(VokhostEncoding, TextWithoutShiftJisFormIsAUsageError) {
  const Outcome run =
      RunVokhost({"call", "vok_CountFields", "\xF0\x9F\x98\x80", ","});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Contains(run.err, "cannot convert")) << run.err;
}

TEST(VokhostEncoding, AsciiLocalePassesBytesThrough) {
  const std::string utf8 = "表,x";
  const Outcome run =
      RunVokhost({"--raw", "call", "vok_NthField", utf8, ",", "1"}, "", "C");
  EXPECT_EQ(run.out, "表");
  EXPECT_EQ(run.exitCode, 0);
}
#endif

TEST(VokhostLines, CallsOncePerLineAndCountsFailedLines) {
  const std::string file =
      "@" + ScratchFile("lines.csv", "a,b\r\n\r\nc,d,e\r\nlast");
  const Outcome count =
      RunVokhost({"--lines", "call", "vok_CountFields", file, ","});
  EXPECT_EQ(count.out, "2\n0\n3\n1\n");
  EXPECT_TRUE(Contains(count.err, "line 2: status 1 StrErrNoSource"))
      << count.err;
  EXPECT_TRUE(Contains(count.err, "1 of 4 lines failed")) << count.err;
  EXPECT_EQ(count.exitCode, 1);

  // Raw results keep each line's own line end.
  const Outcome replace = RunVokhost(
      {"--lines", "--raw", "call", "vok_ReplaceAll", file, ",", ";"});
  EXPECT_EQ(replace.out, "a;b\r\n\r\nc;d;e\r\nlast");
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
  const Outcome run = RunVokhost(c.args);
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
}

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
                  "unknown option '--frob'"}));

TEST(VokhostHelp, ShowsUsageWithExamplesAndVersion) {
  const Outcome help = RunVokhost({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(Contains(help.out, "--lines call vok_NthField @data.csv , 3"));
  EXPECT_TRUE(Contains(help.out, "call vok_ReplaceAll"));
  const Outcome version = RunVokhost({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("vokhost ", 0), 0u) << version.out;
}

}  // namespace
}  // namespace vokhost_test
