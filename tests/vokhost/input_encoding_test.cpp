// The UTF-8 check of an input's first block, and vokhost's warning.
#include "tools/vokhost/input_encoding.h"

#include <gtest/gtest.h>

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
