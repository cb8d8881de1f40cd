// vokhost cut --csv on a spreadsheet-style CP932 CSV: quoted fields that
// hold commas, doubled quotes and a line end, kanji whose second byte is a
// backslash or a vertical bar, CR LF lines.
#include <gtest/gtest.h>

#include "tests/vokhost/run_vokhost.h"

namespace vokhost_test {
namespace {

// 表 is 95 5C, ポ 83 7C.
constexpr std::string_view kSheet =
    "id,name,note\r\n"
    "1,\"a,b\",\"say \"\"hi\"\", ok\"\r\n"
    "2,\"two\r\nlines\",x\r\n"
    "3,\x95\x5C|,\"\x95\x5C,\x83\x7C\"\r\n"
    "4,a\"b,\"c\"d\r\n"
    "5\r\n";

TEST(VokhostCsvCut, FieldsAsQuotingReadsThem) {
  struct Case {
    std::vector<std::string> options;
    std::string_view out;
  };
  const Case cases[] = {
      {{"-f", "2"},
       "name\r\n\"a,b\"\r\n\"two\r\nlines\"\r\n\x95\x5C|\r\na\"b\r\n5\r\n"},
      {{"--unquote", "-f", "2"},
       "name\r\na,b\r\ntwo\r\nlines\r\n\x95\x5C|\r\na\"b\r\n5\r\n"},
      {{"--unquote", "-f", "3", "-s"},
       "note\r\nsay \"hi\", ok\r\nx\r\n\x95\x5C,\x83\x7C\r\ncd\r\n"},
      {{"-f", "2-3", "-s"},
       "name,note\r\n\"a,b\",\"say \"\"hi\"\", ok\"\r\n\"two\r\nlines\",x\r\n"
       "\x95\x5C|,\"\x95\x5C,\x83\x7C\"\r\na\"b,\"c\"d\r\n"},
      {{"--unquote", "-f", "1,3", "--output-delimiter", "x:09", "-s"},
       // a field that holds a quote is quoted again, to read back as one
       "id\tnote\r\n1\t\"say \"\"hi\"\", "
       "ok\"\r\n2\tx\r\n3\t\x95\x5C,\x83\x7C\r\n4\tcd\r\n"},
      {{"--complement", "-f", "1", "-s"},
       "name,note\r\n\"a,b\",\"say \"\"hi\"\", ok\"\r\n\"two\r\nlines\",x\r\n"
       "\x95\x5C|,\"\x95\x5C,\x83\x7C\"\r\na\"b,\"c\"d\r\n"},
  };
  const std::string sheet = ScratchFile("sheet.csv", kSheet);
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--raw", "cut", "--csv", "-d", ","};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(sheet);
    const Outcome run = RunVokhost(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << c.options[c.options.size() - 1];
  }
  // The separator in any of vokhost's forms: here the vertical bar, also
  // the second byte of ポ.
  const Outcome bar =
      RunVokhost({"--raw", "cut", "--csv", "-d", "x:7C", "-f", "2"},
                 "\x83\x7C|\"a|b\"|c\n");
  EXPECT_EQ(bar.out, "\"a|b\"\n");
}

TEST(VokhostCsvCut, ReportsARecordLeftOpenAndGoesOn) {
  const std::string open =
      ScratchFile("open.csv", "x,y\r\na,\"b\r\nc\",\"d\r\ne,f\r\n");
  const std::string closed = ScratchFile("closed.csv", "e,f\r\n");
  const Outcome run = RunVokhost({"--raw", "cut", "--csv", "--unquote", "-d",
                                  ",", "-f", "2", open, closed});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "y\r\nb\r\nc\r\nf\r\n");
  EXPECT_NE(run.err.find("file '" + open +
                         "', line 3: a quoted field starts "
                         "here and the input ends before its closing quote"),
            std::string::npos)
      << run.err;
  // One input is named too, with the program.
  const Outcome one =
      RunVokhost({"--raw", "cut", "--csv", "-d", ",", "-f", "2"}, "a,\"b\r\n");
  EXPECT_EQ(one.exitCode, 1);
  EXPECT_NE(one.err.find("vokhost: standard input, line 1: a quoted field "
                         "starts here"),
            std::string::npos)
      << one.err;
}

TEST(VokhostCsvCut, RefusesWhatQuotingCannotTake) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"cut", "--unquote", "-f", "1"},
           {"cut", "--csv", "-d", "x:22", "-f", "1"},
           {"cut", "--csv", "-d", "x:0D0A", "-f", "1"},
           {"cut", "--csv", "-z", "-f", "1"},
           {"-z", "cut", "--csv", "-f", "1"}}) {
    const Outcome run = RunVokhost(args);
    EXPECT_EQ(run.exitCode, 2) << args[1];
  }
}

}  // namespace
}  // namespace vokhost_test
