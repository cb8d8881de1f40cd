// vokhost cut --csv on a spreadsheet-style CP932 CSV: quoted fields that
// hold commas, doubled quotes and a line end, kanji whose second byte is a
// backslash or a vertical bar, CR LF lines.
#include <gtest/gtest.h>

#include <algorithm>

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

Outcome CsvCut(const std::vector<std::string>& options, std::string_view input,
               bool zeroTerminated = false) {
  std::vector<std::string> args = {"--raw", "cut", "--csv", "-d", ","};
  if (zeroTerminated) args.insert(args.begin(), "-z");
  args.insert(args.end(), options.begin(), options.end());
  return RunVokhost(args, input);
}

// Quotes at a line's end, LF or CR LF, inside an open field and after it:
// a doubled quote there leaves the field open, a single one closes it.
TEST(VokhostCsvCut, QuotesAtALineEnd) {
  const struct {
    std::string_view input;
    std::string_view out;  // of --unquote -f 2
  } cases[] = {
      {"1,\"ab\"\"\ncd\",x\n", "ab\"\ncd\n"},
      {"1,\"ab\"\"\r\ncd\",x\r\n", "ab\"\r\ncd\r\n"},
      {"1,\"ab\"\"\"\n2,x\n", "ab\"\nx\n"},
      {"1,\"ab\"\n\"2\",x\n", "ab\nx\n"},
      {"1,\"ab\"\r\n\"2\",x\r\n", "ab\r\nx\r\n"},
      {"1,\"\"\"\"\n2,\"\"\n", "\"\n\n"},
      {"1,\"\n\"\"\n\",x\n", "\n\"\n\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = CsvCut({"--unquote", "-f", "2"}, c.input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(std::string(c.input));
  }
}

// Records with more separators than the searches hand out at once: as
// plain lines, quoted on one line, quoted over two lines, and as commas
// inside one quoted field.
TEST(VokhostCsvCut, RecordsWithThousandsOfSeparators) {
  constexpr int kFields = 5000;
  std::string plain;
  for (int i = 1; i <= kFields; ++i)
    plain += (i > 1 ? "," : "") + std::to_string(i);
  const std::string quoted = "\"1\"" + plain.substr(1);
  const std::string twoLines = "\"1\n\"" + plain.substr(1);
  const std::string commas = "\"" + std::string(3000, ',') + "\",b,c";
  const std::string input =
      plain + "\n" + quoted + "\n" + twoLines + "\n" + commas + "\n";
  const struct {
    std::vector<std::string> fields;
    std::string_view out;
  } cases[] = {
      {{"-f", "1024,1025,4096,4097,5000"},
       "1024,1025,4096,4097,5000\n1024,1025,4096,4097,5000\n"
       "1024,1025,4096,4097,5000\n\n"},
      {{"-f", "1023-1026"},
       "1023,1024,1025,1026\n1023,1024,1025,1026\n1023,1024,1025,1026\n\n"},
      {{"-f", "4999-"}, "4999,5000\n4999,5000\n4999,5000\n\n"},
      {{"-f", "2-3"}, "2,3\n2,3\n2,3\nb,c\n"},
      {{"-f", "5001"}, "\n\n\n\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = CsvCut(c.fields, input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << c.fields[1];
  }
  const Outcome first = CsvCut({"--unquote", "-f", "1"}, input);
  EXPECT_EQ(first.out, "1\n1\n1\n\n" + std::string(3000, ',') + "\n");
  // Empty fields, so that a separator follows the last of a batch at once.
  const std::string empty = std::string(kFields, ',') + "y";
  const std::string empties = "x" + empty + "\n\"x\"" + empty + "\n";
  for (const auto& [field, out] :
       std::vector<std::pair<std::string, std::string>>{
           {"5001", "y\ny\n"}, {"1025-1026", ",\n,\n"}, {"1", "x\n\"x\"\n"}}) {
    const Outcome run = CsvCut({"-f", field}, empties);
    EXPECT_EQ(run.out, out) << field;
  }
}

// Each record starts afresh: neighbours of the same length with their
// separators elsewhere, a record after one of more fields, after one left
// open over lines, and plain lines between quoted ones.
TEST(VokhostCsvCut, NoStateCarriedFromOneRecordToTheNext) {
  const struct {
    std::string_view input;
    std::string_view out;  // of -f 2
  } cases[] = {
      {"\"a\",bc,d\n\"ab\",c,d\n\"abc\",,d\n", "bc\nc\n\n"},
      {"\"a\",b,c,d,e\n\"x\"\n\"y\",z\n", "b\n\"x\"\nz\n"},
      {"\"a\nb\",c\n\"d\",e\n", "c\ne\n"},
      {"\"a\nb,c\nd\",e\n\"f,g\",h\ni,j\n", "e\nh\nj\n"},
      {"x,\"a\nb\"\ny,z\n\"q\nr\",s\n", "\"a\nb\"\nz\ns\n"},
      {"\"a\"b,c\n\"\"\"d\",e\n", "c\ne\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = CsvCut({"-f", "2"}, c.input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << ::testing::PrintToString(std::string(c.input));
  }
}

// The line of the opening quote, where lines end at NUL: counted by NUL
// whether the global -z or cut's own says so, never by line feed (the
// record holds more of those before the quote).
// -z does not go with --csv (RefusesWhatQuotingCannotTake): records end at
// CR LF, LF or CR, and the open quote's line counts each of them: "f opens
// on line 5 here, after two lone CRs and two LFs.
TEST(VokhostCsvCut, NamesTheLineOfAnOpenQuoteAfterLoneCarriageReturns) {
  const std::string lines = "x\ra,\"b\n\nc\rd\",e,\"f\ng\rh";
  const Outcome run = CsvCut({"-f", "4"}, lines);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("line 5: a quoted"), std::string::npos) << run.err;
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
