// vokhost cut: its field lists, and the fields it writes, against fixed
// Shift_JIS lines.
#include <gtest/gtest.h>

#include "tests/vokhost/run_vokhost.h"
#include "tools/vokhost/field_list.h"

namespace vokhost_test {
namespace {

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(FieldList, ReadsNumbersAndRangesInLineOrder) {
  struct Case {
    const char* text;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  // empty: refused
    const char* error = "";
  };
  constexpr uint32_t kOpen = vokhost::kLastFieldNumber;
  const Case cases[] = {
      {"2", {{2, 2}}},
      {"1,3", {{1, 1}, {3, 3}}},
      {"2-4", {{2, 4}}},
      {"3-", {{3, kOpen}}},
      {"-2", {{1, 2}}},
      {"5,1-2,3", {{1, 3}, {5, 5}}},  // sorted, touching ranges merged
      {"2-6,3-4,9-", {{2, 6}, {9, kOpen}}},
      {"2147483647", {{kOpen, kOpen}}},
      {"0", {}, "numbered from 1"},
      {"1,,2", {}, "not a field number"},
      {"", {}, "not a field number"},
      {"-", {}, "names no field"},
      {"4-2", {}, "decreasing range"},
      {"2147483648", {}, "past 2147483647"},
      {"1 2", {}, "not a field number"},
  };
  for (const Case& c : cases) {
    vokhost::FieldList list;
    std::string error;
    const bool ok = vokhost::ParseFieldList(c.text, &list, &error);
    EXPECT_EQ(ok, !c.ranges.empty()) << c.text << ": " << error;
    if (!ok) {
      EXPECT_TRUE(Contains(error, c.error)) << c.text << ": " << error;
      continue;
    }
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (const vokhost::FieldRange& range : list.ranges)
      got.emplace_back(range.first, range.last);
    EXPECT_EQ(got, c.ranges) << c.text;
  }
}

TEST(FieldList, TellsOneRunOfNeighbours) {
  struct Case {
    const char* text;
    bool complement;
    std::optional<std::pair<uint32_t, uint32_t>> run;
  };
  constexpr uint32_t kOpen = vokhost::kLastFieldNumber;
  const Case cases[] = {
      {"2-3", false, {{2, 3}}},     {"4", false, {{4, 4}}},
      {"1,3", false, std::nullopt}, {"1", true, {{2, kOpen}}},
      {"4-", true, {{1, 3}}},       {"2-3", true, std::nullopt},
      {"1-", true, std::nullopt},
  };
  for (const Case& c : cases) {
    vokhost::FieldList list;
    std::string error;
    ASSERT_TRUE(vokhost::ParseFieldList(c.text, &list, &error)) << error;
    list.complement = c.complement;
    const std::optional<vokhost::FieldRange> run = vokhost::SingleRun(list);
    ASSERT_EQ(run.has_value(), c.run.has_value()) << c.text;
    if (run) {
      EXPECT_EQ(std::make_pair(run->first, run->last), *c.run) << c.text;
    }
  }
}

// Shift_JIS: 表 95 5C, ソ 83 5C and 能 94 5C end in a backslash byte; デ 83
// 66, ー 81 5B, タ 83 5E, フ 83 74, ト 83 67, 力 97 CD, 十 8F 5C.
#define HYO "\x95\x5C"
#define SO "\x83\x5C"
#define NOU "\x94\x5C"
#define DATA "\x83\x66\x81\x5B\x83\x5E"
#define SOFT "\x83\x5C\x83\x74\x83\x67"
#define RYOKU "\x97\xCD"
#define JU "\x8F\x5C"

// CR LF lines with kanji paths, a line without a separator, a blank line,
// empty fields, an LF line and a last line without a line end.
const std::string kCsv =
    "id,path,name,note\r\n"
    "1,C:\\" DATA "\\" HYO ".csv," SOFT "," NOU "\\" RYOKU
    "\r\n"
    "no separator\r\n"
    "\r\n"
    ",lead,,\r\n"
    "2," HYO
    ",x\n"
    "3," JU;

struct CutCase {
  std::string name;
  std::vector<std::string> args;  // before the file
  std::string expected;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class VokhostCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(VokhostCut, WritesTheFieldsAsCutDoes) {
  const CutCase& c = GetParam();
  std::vector<std::string> args = {"--raw", "cut"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.push_back(ScratchFile("cut.csv", kCsv));
  const Outcome run = RunVokhost(args);
  EXPECT_EQ(run.out, c.expected);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, VokhostCut,
    ::testing::Values(
        CutCase{"OneField",
                {"-d", ",", "-f", "2"},
                "path\r\nC:\\" DATA "\\" HYO ".csv\r\nno separator\r\n\r\n"
                "lead\r\n" HYO "\n" JU},
        CutCase{"FirstField",
                {"-d,", "-f1"},
                "id\r\n1\r\nno separator\r\n\r\n\r\n2\n3"},
        CutCase{"PastTheLastField",
                {"-d", ",", "-f", "5"},
                "\r\n\r\nno separator\r\n\r\n\r\n\n"},
        CutCase{"TwoFields",
                {"-d", ",", "-f", "1,3"},
                "id,name\r\n1," SOFT "\r\nno separator\r\n\r\n,\r\n2,x\n3"},
        CutCase{"Range",
                {"--delimiter=,", "--fields=2-4"},
                "path,name,note\r\nC:\\" DATA "\\" HYO ".csv," SOFT "," NOU
                "\\" RYOKU "\r\nno separator\r\n\r\nlead,,\r\n" HYO ",x\n" JU},
        CutCase{"OpenRange",
                {"-d", ",", "-f", "3-"},
                "name,note\r\n" SOFT "," NOU "\\" RYOKU
                "\r\nno separator\r\n\r\n,\r\nx\n"},
        CutCase{"OnlyDelimited",
                {"-s", "-d", ",", "-f", "2"},
                "path\r\nC:\\" DATA "\\" HYO ".csv\r\nlead\r\n" HYO "\n" JU},
        CutCase{"OnlyDelimitedRange",
                {"-s", "-d", ",", "-f", "2-"},
                "path,name,note\r\nC:\\" DATA "\\" HYO ".csv," SOFT "," NOU
                "\\" RYOKU "\r\nlead,,\r\n" HYO ",x\n" JU},
        CutCase{"Complement",
                {"-d", ",", "-f", "2", "--complement"},
                "id,name,note\r\n1," SOFT "," NOU "\\" RYOKU
                "\r\nno separator\r\n\r\n,,\r\n2,x\n3"},
        CutCase{"ComplementOfTheFirst",
                {"-d", ",", "-f", "1", "--complement"},
                "path,name,note\r\nC:\\" DATA "\\" HYO ".csv," SOFT "," NOU
                "\\" RYOKU "\r\nno separator\r\n\r\nlead,,\r\n" HYO ",x\n" JU},
        CutCase{"UpTo",
                {"-d", ",", "-f", "-2"},
                "id,path\r\n1,C:\\" DATA "\\" HYO
                ".csv\r\nno separator\r\n\r\n,lead\r\n2," HYO "\n3," JU},
        CutCase{"OutputDelimiterBetweenNeighbours",
                {"-d", ",", "-f", "2-3", "--output-delimiter=x:3B3B"},
                "path;;name\r\nC:\\" DATA "\\" HYO ".csv;;" SOFT
                "\r\nno separator\r\n\r\nlead;;\r\n" HYO ";;x\n" JU},
        CutCase{"OutputDelimiter",
                {"-d", ",", "-f", "1,3", "--output-delimiter", ";"},
                "id;name\r\n1;" SOFT "\r\nno separator\r\n\r\n;\r\n2;x\n3"},
        // Only real backslashes cut: never the second byte of 表, ソ or 能.
        CutCase{"BackslashSeparator",
                {"-d", "x:5C", "-f", "3"},
                "id,path,name,note\r\n" HYO ".csv," SOFT "," NOU
                "\r\nno separator\r\n\r\n,lead,,\r\n2," HYO ",x\n3," JU},
        CutCase{"KanjiSeparator",
                {"-d",
                 "x:"
                 "955C",
                 "-f", "1", "-s"},
                "1,C:\\" DATA "\\\r\n2,\n"}));

TEST(VokhostCut, ModeAppliesToEveryCall) {
  struct Case {
    std::vector<std::string> options;
    const char* fields;
    const char* expected;
  };
  // Mode 0 folds letters; 65537 is mode 1 until set again. Neighbouring
  // fields keep the separator as the line has it; an output delimiter
  // joins them.
  const Case cases[] = {
      {{}, "2", "2\n"},
      {{}, "1,2", "1AB2\n"},
      {{}, "1,3", "1ab3\n"},
      {{"--mode", "65537"}, "2", "3\n"},
      {{"--mode", "65537"}, "1,2", "1AB2ab3\n"},
      {{"--mode", "65537"}, "1-", "1AB2ab3\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    for (const char* arg : {"--raw", "cut", "-d", "ab", "-f", c.fields})
      args.push_back(arg);
    const Outcome run = RunVokhost(args, "1AB2ab3\n1AB2ab3\n");
    EXPECT_EQ(run.out, std::string(c.expected) + c.expected) << c.fields;
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

// A separator of two bytes: offsets in the marked copy are one byte
// shorter per separator than in the line.
TEST(VokhostCut, NeighbouringFieldsOfALongerSeparator) {
  const std::string line = "a" HYO "bb" HYO "ccc" HYO "d\r\n";
  struct Case {
    const char* fields;
    std::string expected;
  };
  const Case cases[] = {
      {"2-3", "bb" HYO "ccc\r\n"},
      {"3-", "ccc" HYO "d\r\n"},
      {"1,4", "a" HYO "d\r\n"},
      {"5-", "\r\n"},
  };
  for (const Case& c : cases) {
    const Outcome run =
        RunVokhost({"--raw", "cut", "-d", "x:955C", "-f", c.fields}, line);
    EXPECT_EQ(run.out, c.expected) << c.fields;
  }
}

// A folding separator, so that the line's own separator (A, or a) tells
// itself from the one given (a): neighbouring fields keep the bytes between
// them in the line, others are joined by the separator as given, for every
// shape of list, in plain and --csv cuts alike; with --csv on a line whose
// fields 1 and 3 are quoted too, their quotes kept or taken off.
TEST(VokhostCut, NeighboursKeepTheLinesSeparator) {
  struct Case {
    std::vector<std::string> list;
    std::string expected;  // from the line 1A2A3a4A5
  };
  const Case cases[] = {
      {{"-f", "1,2"}, "1A2"},
      {{"-f", "4-"}, "4A5"},
      {{"-f", "1-2,4"}, "1A2a4"},
      {{"-f", "1,3-4"}, "1a3a4"},
      {{"-f", "2-3,5"}, "2A3a5"},
      {{"-f", "1,2,4,5"}, "1A2a4A5"},
      {{"-f", "1,3,5"}, "1a3a5"},
      {{"-f", "2,4-"}, "2a4A5"},
      {{"-f", "1-2,7"}, "1A2"},
      {{"--complement", "-f", "3"}, "1A2a4A5"},
      {{"--complement", "-f", "2,4"}, "1a3a5"},
      {{"--complement", "-f", "2-3"}, "1a4A5"},
  };
  const std::string input = "1A2A3a4A5\n\"1\"A2A\"3\"a4A5\n";
  const auto quoted = [](std::string text) {
    std::string out;
    for (const char c : text)
      out += c == '1' || c == '3' ? std::string("\"") + c + '"'
                                  : std::string(1, c);
    return out;
  };
  for (const Case& c : cases) {
    const std::string e = c.expected + "\n";
    const struct {
      std::vector<std::string> options;
      std::string expected;
    } runs[] = {
        {{}, e + quoted(e)},
        {{"--csv"}, e + quoted(e)},
        {{"--csv", "--unquote"}, e + e},
    };
    for (const auto& run : runs) {
      std::vector<std::string> args = {"--raw", "cut", "-d", "a"};
      args.insert(args.end(), run.options.begin(), run.options.end());
      args.insert(args.end(), c.list.begin(), c.list.end());
      const Outcome got = RunVokhost(args, input);
      EXPECT_EQ(got.out, run.expected)
          << c.list.back() << (c.list.size() > 2 ? " --complement " : " ")
          << (run.options.empty() ? "" : run.options.back());
      EXPECT_EQ(got.exitCode, 0) << got.err;
    }
  }
}

// Separators that overlap themselves, hold a CR or a line feed, or follow
// a lone lead byte at a line's end: each line is cut as it is on its own,
// without its line end.
TEST(VokhostCut, SeparatorsNearLineEnds) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {{"-d", "--", "-f", "2"}, "a---b\n", "-b\n"},
      {{"-d", "--", "-f", "3"}, "a----b\r\n", "b\r\n"},
      // The CR of a CR LF is the line end, not a separator.
      {{"-d", "x:0D", "-f", "2"}, "a\rb\r\nc\r\nd\re\r\r\n", "b\r\nc\r\ne\r\n"},
      {{"-d", "x:0D", "-f", "2", "-s"}, "c\r\n\r\n", ""},
      {{"-d", "x:0D0A", "-f", "1", "-s"}, "a\r\nb\r\n", ""},
      // A separator that would run into the line end is none.
      {{"-d", "x:620D", "-f", "1"}, "x\r\nab\r\nab\rc\r\n", "x\r\nab\r\na\r\n"},
      {{"-d", "x:0A", "-f", "2"}, "a\nb", "a\nb"},
      {{"-d", "x:5C", "-f", "2"},
       "a\x95\n\\b\n" HYO "\r\n",
       "a\x95\nb\n" HYO "\r\n"},
      {{"-d", ",", "-f", "2"},
       "a\x95\n,b\x95\r\nc,\x95\n",
       "a\x95\nb\x95\r\n\x95\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--raw", "cut"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = RunVokhost(args, c.input);
    EXPECT_EQ(run.out, c.expected) << c.args[1] << " " << c.input;
    EXPECT_EQ(run.exitCode, 0) << run.err;
  }
}

// More separators than one search hands out at once, in one line and
// before it: a search that goes on in the middle of a line.
TEST(VokhostCut, LineWithThousandsOfFields) {
  std::string input, expected;
  for (int i = 0; i < 3000; ++i) input += "a,b\n";
  for (int i = 0; i < 3000; ++i) expected += "a\n";
  std::string many = "1";
  std::string kept = "1";
  for (int i = 2; i <= 10000; ++i) {
    many += "," + std::to_string(i);
    if (i != 2) kept += ";" + std::to_string(i);
  }
  input += many + "\r\n";
  expected += kept + "\r\n";
  const Outcome run = RunVokhost({"--raw", "cut", "-d", ",", "-f", "2",
                                  "--complement", "--output-delimiter", ";"},
                                 input);
  EXPECT_TRUE(run.out == expected) << run.out.substr(run.out.size() - 100);
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// Lines of every length across the reader's 1 MiB blocks, so that fields,
// separators and line ends straddle a block's end (the first line puts a
// separator across the first), each cut by its known fields.
TEST(VokhostCut, LinesAcrossTheReadersBlocks) {
  struct Case {
    const char* separator;  // as given to -d
    std::string bytes;
    const char* fields;
  };
  const Case cases[] = {
      {",", ",", "2"},        {",", ",", "1,3"}, {"x:955C", HYO, "2-3"},
      {"x:955C", HYO, "1,3"}, {"--", "--", "2"}, {"x:0D", "\r", "2-3"},
  };
  // Pieces without a comma, a CR, a hyphen or 表 at a character start;
  // 83 95 5C is a kanji and a backslash.
  const std::string pieces[] = {"a", "Z9", SO, "\x83\x95\\", NOU "x"};
  for (const Case& c : cases) {
    std::string input, expected;
    uint32_t seed = 7;
    for (size_t i = 0; input.size() < (size_t{3} << 20); ++i) {
      std::vector<std::string> fields;
      if (i == 0) {
        fields = {std::string((size_t{1} << 20) - 1, 'p'), "q", "r"};
      } else {
        for (size_t f = 0; f <= i % 4; ++f) {
          seed = seed * 1103515245u + 12345u;
          std::string field;
          for (size_t n = 1 + (seed >> 8) % 900; n > 0; --n)
            field += pieces[((seed >> 4) ^ n) % 5];
          fields.push_back(field);
        }
      }
      if (i % 5 == 2) fields.back() += "\x95";  // a lone lead byte at the end
      std::string line = fields[0];
      for (size_t f = 1; f < fields.size(); ++f) line += c.bytes + fields[f];
      // The fields named, or the whole line when it has one field.
      const std::string_view list = c.fields;
      const size_t first = list == "1,3" ? 0 : 1;
      std::string cut = fields.size() == 1 ? line : fields[first];
      if (fields.size() > 2 && list != "2") cut += c.bytes + fields[2];
      const char* end = i % 3 == 0 ? "\n" : "\r\n";
      input += line + end;
      expected += cut + end;
    }
    const Outcome run =
        RunVokhost({"--raw", "cut", "-d", c.separator, "-f", c.fields}, input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.size(), expected.size())
        << c.separator << " " << c.fields;
    EXPECT_TRUE(run.out == expected) << c.separator << " " << c.fields;
  }
}

#if !defined(_WIN32)
// From a pipe, a line past 16 MiB goes on in a temporary file and comes
// back in bytes of its own: it and the lines around it are cut as ever.
TEST(VokhostCut, ALineSpilledFromAPipe) {
  const std::string input =
      "a,b\n" + std::string(size_t{17} << 20, 'x') + ",y,z\r\nc,d\ne,f\n";
  const std::string cut = "b\ny\r\nd\nf\n";
  EXPECT_EQ(OutputWhileInputOpen({"--raw", "cut", "-d", ",", "-f", "2"}, input,
                                 cut.size(), 20),
            cut);
  EXPECT_EQ(OutputWhileInputOpen(
                {"--lines", "call", "vok_CountFields", "-", ","}, input, 8, 20),
            "2\n3\n2\n2\n");
}
#endif

TEST(VokhostCut, ReadsFilesInTurnAndStandardInputAsDash) {
  const std::string first = ScratchFile("first.csv", "a,b\n");
  const Outcome run = RunVokhost(
      {"--raw", "cut", "-d", ",", "-f", "2", first, "-", "no-such.csv", first},
      "c,d\r\n");
  EXPECT_EQ(run.out, "b\nd\r\nb\n");
  EXPECT_TRUE(Contains(run.err, "cannot read file 'no-such.csv'")) << run.err;
  EXPECT_EQ(run.exitCode, 2);
}

// -z: lines end at NUL alone, a CR or LF is text, and each output line
// ends as its input line did.
TEST(VokhostZeroTerminated, CutsAndCallsNulEndedLines) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {{"--raw", "cut", "-z", "-d", ",", "-f", "1"},
       "a,b\0c,d\r\0e"s,
       "a\0c\0e"s},
      {{"-z", "--raw", "cut", "-d", "x:0A", "-f", "2"}, "a\nb,c\0"s, "b,c\0"s},
      {{"-z", "--lines", "--hex", "call", "vok_NthField", "-", ",", "2"},
       "a,b\0c,d\0"s,
       "62\0"
       "64\0"s},
      {{"-z", "--lines", "call", "vok_CountFields", "-", ","},
       "a,b\nc\0x"s,
       "2\0"
       "1\n"s},
  };
  for (const Case& c : cases) {
    const Outcome run = RunVokhost(c.args, c.input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << c.args[c.args.size() - 2];
  }
}

TEST(VokhostCut, HelpIsTheCutsPartOfTheUsage) {
  const Outcome help = RunVokhost({"cut", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: vokhost [OPTIONS] cut", 0), 0u) << help.out;
  EXPECT_TRUE(Contains(help.out, "-z, --zero-terminated")) << help.out;
  EXPECT_EQ(RunVokhost({"cut", "-d", ",", "-h"}).out, help.out);
  EXPECT_TRUE(Contains(RunVokhost({"--help"}).out, "-s, --only-delimited"));
}

TEST(VokhostCut, RefusesWhatItCannotDo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"cut", "-d", ","}, "-f LIST is needed"},
      {{"cut", "-d", ",", "-f", "0"}, "fields are numbered from 1"},
      {{"cut", "-d", "", "-f", "1"}, "at least one byte"},
      {{"cut", "-c", "1-3"}, "fields (-f) only"},
      {{"cut", "-d", ",", "-f", "2", "--raw"},
       "options come before the command, as in vokhost --raw cut"},
      {{"--lines", "cut", "-f", "2"}, "--lines is for call"},
      {{"cut", "-f", "2", "--frob"}, "unknown option '--frob'"},
      {{"cut", "-d", "x:5", "-f", "2"}, "not pairs of hexadecimal digits"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunVokhost(c.args);
    EXPECT_EQ(run.exitCode, 2) << c.message;
    EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
  }
}

}  // namespace
}  // namespace vokhost_test
