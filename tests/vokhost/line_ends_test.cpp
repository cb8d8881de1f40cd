// How vokhost ends and what it says: results the terminal cannot show,
// closed outputs, lines past a host string, hints, -q, and many cores
// through GNU parallel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "host/plugin_loader.h"
#include "tests/vokhost/run_vokhost.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace vokhost_test {
namespace {

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// A lone lead byte (95) is no Shift_JIS anywhere; 表 (95 5C) shows in
// UTF-8 but not in code page 1252, where wine writes redirected output.
TEST(VokhostDisplay, EscapesWhatTheTerminalCannotShowAndGoesOn) {
  const Outcome run =
      RunVokhost({"--lines", "call", "vok_NthField", "-", ",", "2"},
                 "a,b\x95\nc,\x95\x5C\nd,e\n");
#if defined(_WIN32)
  EXPECT_EQ(run.out, "b\\x95\n\\x95\\x5C\ne\n");
  EXPECT_TRUE(Contains(run.err, "; 2 lines were shown with \\xHH")) << run.err;
#else
  EXPECT_EQ(run.out, "b\\x95\n表\ne\n");
  EXPECT_TRUE(Contains(run.err, "; 1 line was shown with \\xHH")) << run.err;
#endif
  EXPECT_TRUE(Contains(run.err, "(--raw gives the bytes)")) << run.err;
  EXPECT_EQ(run.exitCode, 1);

  const Outcome once =
      RunVokhost({"call", "vok_ReplaceAll", "x:4195", "x:41", "x:42"});
  EXPECT_EQ(once.out, "B\\x95\n");
  EXPECT_TRUE(Contains(once.err, "shown with \\xHH")) << once.err;
  EXPECT_EQ(once.exitCode, 1);

  // A NUL byte shows as nothing on a terminal: escaped too, alone, after a
  // lead byte and in a line of --lines.
  const Outcome nul =
      RunVokhost({"call", "vok_ReplaceAll", "x:4100418100", "x:41", "x:42"});
  EXPECT_EQ(nul.out, "B\\x00B\\x81\\x00\n");
  EXPECT_EQ(nul.exitCode, 1);
  const Outcome lines =
      RunVokhost({"--lines", "call", "vok_NthField", "-", ",", "2"},
                 std::string("a,b\0c\n", 6));
  EXPECT_EQ(lines.out, "b\\x00c\n");
  EXPECT_TRUE(Contains(lines.err, "; 1 line was shown with \\xHH"))
      << lines.err;
}

TEST(VokhostOutput, ClosedPipeEndsQuietlyWith141) {
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "a,b\r\n";
  const std::vector<std::vector<std::string>> commands = {
      {"--lines", "--raw", "call", "vok_NthField", "-", ",", "2"},
      {"call", "vok_CountFields", "a,b", ","},
      {"--raw", "cut", "-d", ",", "-f", "2"},
  };
  for (const std::vector<std::string>& args : commands) {
    const Outcome run =
        RunVokhost(args, lines, "C.UTF-8", OutputTo::ClosedPipe);
    EXPECT_EQ(run.exitCode, 141) << args[0] << " " << run.err;
    EXPECT_EQ(run.err, "") << args[0];
  }
#if !defined(_WIN32)
  // At once: without waiting for the end of an input that stays open.
  EXPECT_EQ(ExitWithInputOpenAndOutputClosed(
                {"--lines", "call", "vok_CountFields", "-", ","}, "a,b\n", 20),
            141);
#endif
}

// One line past the longest host string, between two short ones, in a
// file that takes no disk space.
TEST(VokhostLines, SkipsALineLongerThanAHostStringAndGoesOn) {
  const std::string file = SparseScratchFile("long.csv", uint64_t{1} << 31 | 64,
                                             "a,b\r\n", "\r\nc,d,e\r\n");
  const Outcome count =
      RunVokhost({"--lines", "call", "vok_CountFields", "@" + file, ","});
  EXPECT_EQ(count.out, "2\n3\n");
  EXPECT_TRUE(Contains(count.err,
                       "line 2: longer than the host's longest string "
                       "(2147483647 bytes); skipped"))
      << count.err;
  EXPECT_TRUE(Contains(count.err, "1 of 3 lines failed: 1 too long"))
      << count.err;
  EXPECT_EQ(count.exitCode, 1);
}

struct HintCase {
  std::string name;
  std::vector<std::string> args;
  int exitCode;
  std::string err;  // part of standard error
  std::string out = {};
};

void PrintTo(const HintCase& c, std::ostream* out) { *out << c.name; }

class VokhostHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(VokhostHint, SaysWhatToWrite) {
  const HintCase& c = GetParam();
  const Outcome run = RunVokhost(c.args, "", "C");
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_TRUE(Contains(run.err, c.err)) << run.err;
  EXPECT_EQ(run.out, c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VokhostHint,
    ::testing::Values(
        // \t stays the two characters; the note says how to write a tab.
        HintCase{"TabEscape",
                 {"call", "vok_CountFields", "a\tb", "\\t"},
                 0,
                 "'\\t' is the two characters \\ and t; for a tab write "
                 "x:09 (or $'\\t' in the shell)",
                 "1\n"},
        HintCase{"CutSeparatorEscape",
                 {"--raw", "cut", "-d", "\\0", "-f", "1"},
                 0,
                 "for a zero byte write x:00"},
        HintCase{"OptionAfterArguments",
                 {"call", "vok_NthField", "a,b", ",", "2", "--raw"},
                 2,
                 "options come before the command, as in vokhost --raw call "
                 "vok_NthField"},
        HintCase{"RangeAsFieldNumber",
                 {"call", "vok_NthField", "a,b", ",", "2-4"},
                 2,
                 "cut them with vokhost cut -d SEP -f 2-4 FILE"},
        HintCase{"QuietCall",
                 {"-q", "call", "vok_NthField", "a,b", ",", "2"},
                 0,
                 "",
                 "b\n"},
        HintCase{"QuietStillReportsFailures",
                 {"-q", "call", "vok_NthField", "a", ",", "0"},
                 1,
                 "status 4 StrErrBadFieldNumber",
                 "\n"}));

#if !defined(_WIN32)
TEST(VokhostHint, ShiftJisBytesAsTextNameTheirForms) {
  const Outcome run =
      RunVokhost({"call", "vok_CountFields", "\x95\x5C", ","}, "", "C");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(Contains(run.err,
                       "give Shift_JIS bytes as x:955C, in a file as @FILE, "
                       "or on standard input as -"))
      << run.err;
}
#endif

TEST(VokhostHint, LiteralAndQuietRunsSayNothing) {
  const Outcome literal =
      RunVokhost({"-q", "call", "vok_CountFields", "a\\tb", "t:\\t"});
  EXPECT_EQ(literal.out, "2\n");
  EXPECT_EQ(literal.err, "");
  const Outcome lines = RunVokhost(
      {"-q", "--lines", "call", "vok_CountFields", "-", ","}, "a,b\n\nc\n");
  EXPECT_EQ(lines.out, "2\n0\n1\n");
  EXPECT_EQ(lines.err, "");
  EXPECT_EQ(lines.exitCode, 0);
}

#if !defined(_WIN32)
std::string ReadBackFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// GNU parallel cuts a file at line ends into blocks, runs one vokhost per
// block and keeps their order: the bytes of one run. Without -q, parallel
// hands the command to a shell, which eats a lone backslash and splits at a
// tab: each separator here breaks that way.
TEST(VokhostParallel, PipepartOutputEqualsOneRun) {
  if (std::system("parallel --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "GNU parallel is not installed";
  std::string csv;
  for (int i = 0; csv.size() < (size_t{4} << 20); ++i)
    csv += std::to_string(i) + ",C:\\\x83\x66\x81\x5B\x83\x5E\\\x95\x5C" +
           std::to_string(i % 97) + ".csv,\x83\x5C" + std::to_string(i * 7) +
           ",\x94\x5C\\x" + (i % 5 == 0 ? "\n" : "\r\n");
  const std::string file = ScratchFile("parallel.csv", csv);
  const std::string out = ScratchFile("parallel.out", "");
  const std::vector<std::vector<std::string>> cuts = {
      {"-d", ",", "-f", "2-4"},
      {"-d", "\\", "-f", "2-4"},
      {"-d", ",", "-f", "2-4", "--output-delimiter=\t"},
  };
  for (const std::vector<std::string>& cut : cuts) {
    std::vector<std::string> args = {"--raw", "cut"};
    args.insert(args.end(), cut.begin(), cut.end());
    const std::string shown = ::testing::PrintToString(args);
    std::vector<std::string> withFile = args;
    withFile.push_back(file);
    const Outcome one = RunVokhost(withFile);
    ASSERT_EQ(one.exitCode, 0) << shown << one.err;
    // The README's line, each argument in single quotes for std::system's
    // shell; -q keeps them whole through parallel's own shell.
    std::string command = "parallel -q --pipepart -a '" + file +
                          "' -k --block 256k '" + host::ProgramFolder() +
                          "/vokhost'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string many = ReadBackFile(out);
    EXPECT_EQ(many.size(), one.out.size()) << shown;
    EXPECT_TRUE(many == one.out) << shown;
  }
}
#endif

}  // namespace
}  // namespace vokhost_test
