// vokhost cut -j N: one file on N threads, cut into pieces at line starts,
// gives byte for byte what -j 1 gives: output, messages and exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vokhost/run_vokhost.h"

namespace vokhost_test {
namespace {

// About `size` bytes of lines that end in LF, CR LF or (with `end` NUL)
// NUL, with empty lines, kanji whose second byte is 5C or 7C, and a last
// line without its end; lines of many lengths, so that pieces start
// everywhere.
std::string Lines(size_t size, char end = '\n') {
  std::string text;
  const char* const words[] = {"\x95\x5C", "\x83\x7C", "a,b", ",", "", "xyz"};
  for (uint32_t i = 0; text.size() < size; ++i) {
    for (uint32_t w = 0; w < i % 9; ++w) {
      text += words[(i * 7 + w) % 6];
      text += ',';
    }
    text += std::to_string(i);
    if (end == '\n' && i % 3 == 0) text += '\r';
    text += end;
  }
  return text + "last,line";
}

// About `size` bytes of CSV records: quoted fields that hold separators,
// doubled quotes and every line end, quotes inside unquoted fields,
// records ended by CR LF, LF and a lone CR, once a record longer than 64
// KiB, which --record-limit 65536 refuses, and a quote the end leaves open.
std::string Records(size_t size) {
  const char* const fields[] = {"\"\x95\x5C\r\n\x83\x7C\"",
                                "\"a,b\"",
                                "\"say \"\"hi\"\"\"",
                                "x\"y",
                                "",
                                "\"\n\"",
                                "\"c\rd\"",
                                "\x83\x7C|"};
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::string text;
  for (uint32_t i = 0; text.size() < size; ++i) {
    for (uint32_t f = 0; f < 4; ++f) {
      if (f > 0) text += ',';
      text += fields[(i * 5 + f * 3) % 8];
    }
    if (i == 20000) text += "\"" + std::string(70000, 'z') + "\n\"";
    text += ends[i % 3];
  }
  // A quote that the end leaves open, reported with its line.
  return text + "last,\"open\r\nto the end";
}

// A quote at the start that closes only after 6 MiB: with --record-limit
// the reader refuses that record and goes on at its second line, where the
// quote that closed it opens another, which runs to the end; without the
// limit it is one record.
std::string RefusedThenOpen() {
  std::string text = "\"" + std::string(70000, 'z') + "\n";
  while (text.size() < (6u << 20)) text += "a,b\n";
  text += "\",c\n";
  while (text.size() < (10u << 20)) text += "d,e\n";
  return text;
}

TEST(VokhostParallelCut, GivesWhatOneThreadGives) {
  struct Case {
    std::string file;
    std::vector<std::string> options;
  };
  const std::string lines = ScratchFile("lines.txt", Lines(10u << 20));
  // Not "nul.txt": Windows opens that name as its null device.
  const std::string nul = ScratchFile("zero_ended.txt", Lines(9u << 20, '\0'));
  // UTF-8 text draws the notice, which only the first piece may give.
  std::string utf8;
  while (utf8.size() < (9u << 20)) utf8 += "caf\xC3\xA9,\xE6\x97\xA5,1\n";
  const std::string utf8File = ScratchFile("utf8.txt", utf8);
  const std::string csv = ScratchFile("records.csv", Records(10u << 20));
  const std::string refused = ScratchFile("refused.csv", RefusedThenOpen());
  // The header's names resolved once for every piece.
  const std::string header =
      ScratchFile("header.txt", "a,\x96\xBC\x91\x4F,c\n" + Lines(9u << 20));
  const Case cases[] = {
      {refused,
       {"--raw", "cut", "--csv", "-d", ",", "-f", "2", "--record-limit",
        "65536"}},
      {csv, {"--raw", "cut", "--csv", "-d", ",", "-f", "2"}},
      {csv,
       {"--raw", "cut", "--csv", "--unquote", "-d", ",", "-f", "1,3",
        "--record-limit", "65536"}},
      {lines, {"--raw", "cut", "-d", ",", "-f", "2"}},
      {lines, {"--raw", "cut", "-d", ",", "-f", "1,3-4", "-s"}},
      {lines, {"--hex", "cut", "-d", "x:955C", "-f", "2-"}},
      {lines,
       {"--raw", "cut", "-d", ",", "--complement", "-f", "1",
        "--output-delimiter", "|"}},
      {nul, {"--raw", "cut", "-z", "-d", ",", "-f", "3"}},
      {utf8File, {"--raw", "cut", "-d", ",", "-f", "1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> one = c.options;
    one.insert(one.end(), {"-j", "1", c.file});
    std::vector<std::string> many = c.options;
    many.insert(many.end(), {"-j", "3", c.file});
    const Outcome sequential = RunVokhost(one);
    const Outcome pieced = RunVokhost(many);
    ASSERT_GT(sequential.out.size(), 1000u)
        << c.file << " " << c.options.back() << " " << sequential.exitCode
        << " " << sequential.err;
    EXPECT_TRUE(sequential.out == pieced.out) << c.options.back();
    EXPECT_EQ(sequential.err, pieced.err) << c.options.back();
    EXPECT_EQ(sequential.exitCode, pieced.exitCode) << c.options.back();
  }
}

// A line past the longest host string in the middle of a file that takes
// no disk space: the piece that holds it reports it, and the lines after
// it keep their numbers.
TEST(VokhostParallelCut, NumbersLinesAfterAMessageAsOneThreadDoes) {
  const std::string file =
      SparseScratchFile("long.txt", (uint64_t{1} << 31) + (uint64_t{12} << 20),
                        Lines(9u << 20) + "\n", "\n" + Lines(1u << 20));
  const Outcome sequential =
      RunVokhost({"--raw", "cut", "-d", ",", "-f", "2", "-j", "1", file});
  const Outcome pieced =
      RunVokhost({"--raw", "cut", "-d", ",", "-f", "2", "-j", "4", file});
  EXPECT_EQ(sequential.exitCode, 1);
  EXPECT_NE(sequential.err.find("longer than the host's longest string"),
            std::string::npos)
      << sequential.err;
  EXPECT_TRUE(sequential.out == pieced.out);
  EXPECT_EQ(sequential.err, pieced.err);
  EXPECT_EQ(sequential.exitCode, pieced.exitCode);
}

}  // namespace
}  // namespace vokhost_test
