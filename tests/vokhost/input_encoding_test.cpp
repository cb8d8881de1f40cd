// The UTF-8 check of an input's first block, and vokhost's warning.
#include "tools/vokhost/input_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/vokstr.h"
#include "tests/vokhost/run_vokhost.h"

namespace vokhost_test {
namespace {

TEST(InputEncoding, TellsUtf8FromShiftJis) {
  struct Case {
    std::string_view bytes;
    bool whole;
    bool utf8;
  };
  const Case cases[] = {
      {"a,\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\n", true, true},  // 表計算
      // ああああ, which is valid Shift_JIS as well: the kana decide.
      {"\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\n", true, true},
      {"caf\xC3\xA9,\xC3\x80\n", true, true},         // no Shift_JIS: 80 alone
      {"a,\x95\x5C\x8C\x76\x8E\x5A\n", true, false},  // 表計算 in CP932
      {"\xC3\xBD,\xC3\xBD\n", true, false},  // half-width kana, UTF-8 alike
      {"\xE3\x81\xA1\xE3\x81\xA1\n", true, false},  // two alike of 3 bytes
      {"\xE0\x80\xAF\xE0\x80\xAF\xE0\x80\xAF\n", true, false},  // overlong
      {"\xED\xA0\x80\xED\xA0\x80\xED\xA0\x80\n", true, false},  // surrogates
      {"a,b\n", true, false},
      // A block read on: its last line, maybe cut in a sequence, is left.
      {"\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\n\xE8\xA1", false, true},
      {"\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\n\xE8\xA1", true, false},
      {"\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vokhost::LooksLikeUtf8(c.bytes, c.whole), c.utf8)
        << ::testing::PrintToString(std::string(c.bytes)) << " " << c.whole;
}

// Each bound on either side: how many long sequences decide alone (the
// texts are valid Shift_JIS too, so that only the count decides), which
// lengths are long, and where well-formed UTF-8 ends (after three kanji,
// which would decide for UTF-8 on their own).
TEST(InputEncoding, DecidesAtEachSideOfItsBounds) {
  constexpr std::string_view kKanji = "\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97";
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case counts[] = {
      {"\xE3\x81\x82\xE3\x81\x82\n", false},              // two of 3 bytes
      {"\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82@\n", true},  // three
      {"\xC3\xBD\xC3\xBD\xC3\xBD\xC3\xBD\n", false},      // 2 bytes: not long
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xC3\xBD\n", false},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE3\x81\x82@\n", true},
  };
  for (const Case& c : counts) {
    size_t invalid = 0;
    ASSERT_EQ(vok_validate(c.bytes.data(), c.bytes.size(), &invalid), VOK_OK);
    ASSERT_EQ(invalid, c.bytes.size())
        << "not Shift_JIS: " << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(vokhost::LooksLikeUtf8(c.bytes, true), c.utf8)
        << ::testing::PrintToString(c.bytes);
  }
  const struct {
    std::string_view sequence;
    bool wellFormed;
  } sequences[] = {
      {"\xC2\x80", true},          {"\xC1\xBF", false},  // shortest of 2
      {"\xDF\xBF", true},          {"\xC2\x7F", false},
      {"\xC2\xC0", false},         {"\x80", false},  // a continuation alone
      {"\xE0\xA0\x80", true},      {"\xE0\x9F\xBF", false},  // of 3
      {"\xED\x9F\xBF", true},      {"\xED\xA0\x80", false},  // UTF-16 halves
      {"\xEE\x80\x80", true},      {"\xE8\xA1\xC0", false},
      {"\xE8\xA1\x7F", false},     {"\xF0\x90\x80\x80", true},  // of 4
      {"\xF0\x8F\xBF\xBF", false}, {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
      {"\xF0\x90\x80\xC0", false},
  };
  for (const auto& s : sequences) {
    const std::string bytes =
        std::string(kKanji) + std::string(s.sequence) + "\n";
    EXPECT_EQ(vokhost::LooksLikeUtf8(bytes, true), s.wellFormed)
        << ::testing::PrintToString(bytes);
    // Cut short by the block's end.
    const std::string cut =
        std::string(kKanji) + std::string(s.sequence.substr(0, 1));
    EXPECT_FALSE(vokhost::LooksLikeUtf8(cut, true))
        << ::testing::PrintToString(cut);
  }
}

// The first 64 KiB decide: the kanji's line counts when it ends within
// them, whatever follows.
TEST(InputEncoding, ReadsTheFirstBlockUpToItsLastLine) {
  constexpr size_t kBlock = size_t{64} << 10;
  const std::string kanji = "\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97";
  const auto ascii = [](size_t n) {
    std::string lines;
    while (lines.size() + 32 <= n) lines += std::string(31, 'a') + "\n";
    return lines + std::string(n - lines.size() - 1, 'b') + "\n";
  };
  const struct {
    std::string bytes;
    bool warns;
  } cases[] = {
      {ascii(kBlock - 10) + kanji + "\n", true},  // its line ends at 64 KiB
      {ascii(kBlock - 9) + kanji + "\n", false},  // one byte past
      {ascii(kBlock - 10) + kanji + "\n" + ascii(5000), true},
      {ascii(kBlock - 9) + kanji + "\n" + ascii(5000), false},
  };
  int i = 0;
  for (const auto& c : cases) {
    const std::string file =
        ScratchFile("block" + std::to_string(i++) + ".txt", c.bytes);
    const Outcome run = RunVokhost({"--raw", "cut", "-f", "2", file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("looks like UTF-8") != std::string::npos, c.warns)
        << "case " << i << ": " << c.bytes.size() << " bytes";
  }
}

// A read that ends in a whole line is not the end of the input: the block
// is decided once the end is seen, in every command that warns, so that
// UTF-8 only in a last line without a line feed counts.
TEST(InputEncoding, DecidesOnlyOnceTheInputEnds) {
  const std::string bytes = "abc\n\xE8\xA1\xA8\xE8\xA8\x88";  // 表計
  const std::string file = ScratchFile("last_line.txt", bytes);
  const std::vector<std::string> runs[] = {
      {"--raw", "cut", "-f", "1", file},
      {"--raw", "cut", "-f", "1"},  // the same bytes on standard input
      {"--raw", "cut", "--csv", "-f", "1", file},
      {"check", file},
      {"conv", "--to-utf8", file},
  };
  for (const auto& args : runs) {
    const Outcome run = RunVokhost(args, bytes);
    // check says so in its report, the others on standard error.
    EXPECT_NE((run.out + run.err).find("looks like UTF-8"), std::string::npos)
        << ::testing::PrintToString(args) << ": " << run.err << run.out;
  }
}

// Read by read, the first block gathers until it is complete: at its end,
// or one byte past 64 KiB; then it is decided once.
TEST(InputEncoding, GathersTheFirstBlockReadByRead) {
  using namespace std::string_view_literals;
  constexpr size_t kBlock = size_t{64} << 10;
  struct Case {
    std::vector<std::string_view> reads;  // the last one ends the input
    std::string_view other;
  };
  // 64 KiB that end in a line of kanji, then bytes past the block that
  // are no UTF-8.
  const std::string full = std::string(kBlock - 11, 'a') +
                           "\n\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\n";
  const std::string cut = full.substr(0, kBlock - 1);  // its line feed next
  const Case cases[] = {
      {{"abc\n", "\xE8\xA1\xA8\xE8\xA8\x88", ""}, "UTF-8"},
      // Two kanji, then one more a read later: three decide together.
      {{"\xE8\xA1\xA8\xE8\xA8\x88\n", "\xE7\xAE\x97\n", ""}, "UTF-8"},
      // UTF-16 with its NULs spread over short reads, parity kept.
      {{"a\0\n"sv, "\0b\0c"sv, "\0\n\0"sv, ""}, "UTF-16"},
      {{"abc\n", "def\n", ""}, ""},
      {{full, "\x80\x80\n", ""}, "UTF-8"},
      {{cut, "\n\x80", ""}, "UTF-8"},
  };
  for (const Case& c : cases) {
    vokhost::FirstBlock first;
    std::vector<std::string_view> answers;
    for (size_t i = 0; i < c.reads.size(); ++i)
      answers.push_back(vokhost::TakeFirstBlock(
          &first, c.reads[i], i + 1 == c.reads.size(), false));
    std::vector<std::string_view> expected(answers.size());
    // Decided at the read that completes the block, and only there.
    size_t decidedAt = c.reads.size() - 1;
    size_t seen = 0;
    for (size_t i = 0; i < c.reads.size(); ++i)
      if ((seen += c.reads[i].size()) > kBlock) {
        decidedAt = i;
        break;
      }
    expected[decidedAt] = c.other;
    EXPECT_EQ(answers, expected) << c.reads.size() << " reads of "
                                 << c.reads[0].size() << " bytes first";
    EXPECT_TRUE(first.decided);
  }
}

TEST(InputEncoding, TellsUtf16FromShiftJis) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view bytes;
    bool nulLines;
    bool utf16;
  };
  const Case cases[] = {
      {"\xFF\xFE"
       "a\0,\0\x68\x88\r\0\n\0"sv,
       false, true},  // a,表 LE
      {"\xFE\xFF"
       "\0a"sv,
       false, true},               // BE
      {"\xFF\xFE"sv, true, true},  // a byte order mark decides alone
      {"a\0b\0c\0\n\0"sv, false, true},
      {"\0a\0b\0c\0\n"sv, false, true},
      {"a\0b\0c\0\n\0"sv, true, false},  // NUL-ended lines of one byte
      {"ab\0cd\0"sv, false, false},      // NULs at both parities
      {"abcdefghijklmnopqrstu\0vw\0"sv, false, false},  // too few
      {"a\0"sv, false, false},                          // one NUL alone
      {"\x95\x5C\x8C\x76\n"sv, false, false},           // 表計 in CP932
      {""sv, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vokhost::LooksLikeUtf16(c.bytes, c.nulLines), c.utf16)
        << ::testing::PrintToString(std::string(c.bytes)) << " " << c.nulLines;
}

TEST(InputEncoding, WarnsOnceNamingTheConversion) {
  const std::string utf8 =
      ScratchFile("utf8.csv", "1,\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\n");
  const std::string sjis = ScratchFile("sjis.csv", "1,\x95\x5C\x8C\x76\n");
  const Outcome warned =
      RunVokhost({"--raw", "cut", "-d", ",", "-f", "2", sjis, utf8, utf8});
  EXPECT_EQ(warned.exitCode, 0);
  const std::string warning =
      "vokhost: file '" + utf8 +
      "' looks like UTF-8, not Shift_JIS: convert it with iconv -f UTF-8 -t "
      "CP932\n";
  EXPECT_EQ(warned.err, warning);
  EXPECT_EQ(warned.out,
            "\x95\x5C\x8C\x76\n\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\n"
            "\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\n");
  EXPECT_EQ(RunVokhost({"-q", "--raw", "cut", "-f", "2", utf8}).err, "");
  // The display-mode hint points to the conversion, not to --raw.
  const Outcome shown =
      RunVokhost({"--lines", "call", "vok_NthField", "@" + utf8, ",", "2"});
  EXPECT_NE(shown.err.find(warning), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("(the input looks like UTF-8: iconv"),
            std::string::npos)
      << shown.err;
  // A UTF-16 export, which would otherwise cut as bytes with NULs.
  const std::string utf16 =
      ScratchFile("utf16.txt", std::string("\xFF\xFE"
                                           "1\0,\0\x68\x88\n\0",
                                           10));
  const Outcome wide =
      RunVokhost({"--raw", "cut", "-d", ",", "-f", "2", utf16});
  EXPECT_EQ(wide.err, "vokhost: file '" + utf16 +
                          "' looks like UTF-16, not Shift_JIS: convert it "
                          "with iconv -f UTF-16 -t CP932\n");
  EXPECT_EQ(wide.exitCode, 0);
}

}  // namespace
}  // namespace vokhost_test
