// vokhost conv and vokhost check through the command: what they write,
// their messages and exit statuses, and characters cut between two pieces
// of the input (a piece: what one library call converts; a read: 1 MiB;
// a check block: 4 MiB).
#include <gtest/gtest.h>

#include <string>

#include "tests/vokhost/run_vokhost.h"

namespace vokhost_test {
namespace {

std::string Repeat(std::string_view piece, size_t times) {
  std::string all;
  for (size_t i = 0; i < times; ++i) all += piece;
  return all;
}

// Characters cut at many places: pieces of 174,761 bytes (decoding) and
// 524,284 (encoding) and reads of 1 MiB fall inside 表 of the pattern.
TEST(VokhostConv, ConvertsBothWaysWhereverTheInputIsCut) {
  const std::string cp932 = Repeat("ab\x95\x5C", 700000);  // ab表
  const std::string utf8 = Repeat("ab\xE8\xA1\xA8", 700000);
  const std::string file = ScratchFile("long.txt", cp932);
  const Outcome to = RunVokhost({"conv", "--to-utf8", file});
  EXPECT_EQ(to.exitCode, 0) << to.err;
  EXPECT_TRUE(to.out == utf8);
  EXPECT_EQ(to.err, "");
  const Outcome from = RunVokhost({"conv", "--from-utf8"}, utf8);
  EXPECT_EQ(from.exitCode, 0) << from.err;
  EXPECT_TRUE(from.out == cp932);
  // Several files: one after the other, each converted whole.
  const std::string half = ScratchFile("half.txt", "\x95");
  const Outcome two = RunVokhost({"conv", "--to-utf8", file, file});
  EXPECT_TRUE(two.out == utf8 + utf8);
  const Outcome cut = RunVokhost({"conv", "--to-utf8", half, file});
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.out, "");
}

TEST(VokhostConv, StopsAtBytesThatDoNotConvertNamingTheirPlace) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string out;
    std::string err;  // after "vokhost: conv: standard input, "
  };
  const std::string a = std::string(174761, 'a');  // one decoding piece
  const std::string b = std::string(524284, 'b');  // one encoding piece
  const Case cases[] = {
      {{"--to-utf8"},
       "\x95\x5C\n\x95\x5C\x81 x",
       "\xE8\xA1\xA8\n\xE8\xA1\xA8",
       "line 2, column 2, byte offset 5: byte 81 starts no CP932 character"},
      {{"--to-utf8"},
       "ab\x85\x40",
       "ab",
       "line 1, column 3, byte offset 2: bytes 85 40 are a code that no "
       "CP932 table assigns"},
      {{"--to-utf8"},
       "x\n\x95",
       "x\n",
       "line 2, column 1, byte offset 2: the input ends inside a character "
       "(byte 95)"},
      // A lead byte held from one piece to the next.
      {{"--to-utf8"},
       a + "\x81 ",
       a,
       "line 1, column 174,762, byte offset "
       "174,761: byte 81 starts no CP932 "
       "character"},
      {{"-c", "--to-utf8"},
       "\x81 \x85\x40\n\x95",
       "\xEF\xBF\xBD \xEF\xBF\xBD@\n\xEF\xBF\xBD",
       "line 1, column 1, byte offset 0: byte 81 starts no CP932 character; "
       "3 places were replaced by U+FFFD"},
      {{"--from-utf8"},
       "\xE8\xA1\xA8\nx\xE2\x82\xAC",
       "\x95\x5C\nx",
       "line 2, column 2, byte offset 5: the character of bytes E2 82 AC has "
       "no CP932 code"},
      {{"--from-utf8"},
       "ab\xE3\x81"
       "A",
       "ab",
       "line 1, column 3, byte offset 2: bytes E3 81 are not UTF-8"},
      {{"--from-utf8"},
       b + "\xE3\x81",
       b,
       "line 1, column 524,285, byte offset 524,284: the input ends inside a "
       "character (bytes E3 81)"},
      {{"--replace", "--from-utf8"},
       "\xFF\xC2\xA5x",
       "??x",
       "line 1, column 1, byte offset 0: byte FF is not UTF-8; 2 places "
       "were replaced by ?"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"conv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome run = RunVokhost(args, c.input);
    EXPECT_EQ(run.exitCode, 1) << c.err;
    EXPECT_TRUE(run.out == c.out) << c.err;
    EXPECT_EQ(run.err, "vokhost: conv: standard input, " + c.err + "\n");
  }
}

TEST(VokhostConv, RefusesWhatItCannotUse) {
  const std::string missing = ScratchFile("gone.txt", "") + ".not-there";
  const std::string ok = ScratchFile("ok.txt", "\x95\x5C");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // a part of the message
  };
  const Case cases[] = {
      {{"conv"}, 2, "conv: --to-utf8 or --from-utf8 is needed"},
      {{"conv", "--to-utf8", "--from-utf8"}, 2, "exclude each other"},
      {{"conv", "--to-utf8", "-x"}, 2, "conv: unknown option '-x'"},
      {{"conv", "--to-utf8", "--raw"}, 2, "come before the command"},
      {{"check", "--to-utf8"}, 2, "check: unknown option '--to-utf8'"},
      {{"--lines", "conv", "--to-utf8"}, 2, "--lines is for call"},
      {{"conv", "--to-utf8", missing, ok}, 2, "cannot read file"},
      {{"check", missing, ok}, 2, "cannot read file"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunVokhost(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  // The file that can be read is converted all the same.
  EXPECT_EQ(RunVokhost({"conv", "--to-utf8", missing, ok}).out, "\xE8\xA1\xA8");
  EXPECT_NE(RunVokhost({"conv", "--help"}).out.find("--from-utf8"),
            std::string::npos);
  EXPECT_NE(RunVokhost({"check", "-h"}).out.find("--json"), std::string::npos);
}

TEST(VokhostConv, SaysWhenTheInputIsNoShiftJis) {
  const Outcome utf16 = RunVokhost({"conv", "--to-utf8"}, std::string("\xFF\xFE"
                                                                      "a\0",
                                                                      4));
  EXPECT_EQ(utf16.err,
            "vokhost: standard input looks like UTF-16, not Shift_JIS: "
            "convert it with iconv -f UTF-16 -t UTF-8\n");
  EXPECT_EQ(RunVokhost({"-q", "conv", "--to-utf8"}, std::string("\xFF\xFE"
                                                                "a\0",
                                                                4))
                .err,
            "");
}

TEST(VokhostCheck, ReportsWhatEachFileHolds) {
  struct Case {
    std::string bytes;
    std::string line;  // after "NAME: "
    int exitCode;
  };
  const Case cases[] = {
      {"a,\x95\x5C\n\xB1",
       "valid CP932; no extension characters; every "
       "character comes back on a round trip; a strict "
       "Shift_JIS decoder takes it",
       0},
      // ① (NEC row 13), ⅰ as NEC-selected IBM and as IBM, a user-defined
      // code, A0
      {"x\n\x87\x40\xEE\xEF\xFA\x40\n\xF0\x40\xA0",
       "valid CP932; 1 NEC row 13, 1 NEC-selected IBM, 1 IBM, 1 "
       "user-defined, 1 single byte 80, A0 or FD-FF; 1 character changes on "
       "a round trip, the first at byte offset 4 (line 2, column 2); a "
       "strict Shift_JIS decoder rejects it at byte offset 2 (line 2, "
       "column 1)",
       0},
      {"ab\n\x81 \x85\x40\x81 ",
       "not CP932 from byte offset 3 (line 2, column 1) on: 2 bytes start no "
       "character, 1 code that no table assigns; no extension characters; "
       "every character comes back on a round trip; a strict Shift_JIS "
       "decoder rejects it at byte offset 3 (line 2, column 1)",
       1},
      // A lead byte at the end of a 4 MiB block, the change after it.
      {std::string((size_t{4} << 20) - 1, 'a') + "\x95\x5C\n\xEE\xEF",
       "valid CP932; 1 NEC-selected IBM; 1 character changes on a round "
       "trip, the first at byte offset 4,194,306 (line 2, column 1); a "
       "strict Shift_JIS decoder rejects it at byte offset 4,194,306 (line "
       "2, column 1)",
       0},
      // 表計算 in UTF-8: its last lead byte 97 meets the line feed.
      {"\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97\n",
       "not CP932 from byte offset 8 (line 1, column 6) on: 1 byte starts no "
       "character; no extension characters; every character comes back on a "
       "round trip; a strict Shift_JIS decoder rejects it at byte offset 8 "
       "(line 1, column 6); it looks like UTF-8 (vokhost conv --from-utf8 "
       "converts it)",
       1},
  };
  for (const Case& c : cases) {
    const std::string file = ScratchFile("check.txt", c.bytes);
    const Outcome run = RunVokhost({"check", file});
    EXPECT_EQ(run.out, file + ": " + c.line + "\n");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.line;
  }
  // One line per file; standard input as -; the worst status.
  const std::string good = ScratchFile("good.txt", "a");
  const Outcome both = RunVokhost({"check", good, "-"}, "\x81");
  EXPECT_EQ(both.exitCode, 1);
  EXPECT_NE(both.out.find("good.txt: valid CP932"), std::string::npos);
  EXPECT_NE(both.out.find("\nstandard input: not CP932 from byte offset 0 "),
            std::string::npos)
      << both.out;
}

TEST(VokhostCheck, WritesJsonForPrograms) {
#if defined(_WIN32)
  const char* kName = "check 1.txt";  // no quote in a Windows file name
#else
  const char* kName = "check \"1\".txt";
#endif
  const std::string file = ScratchFile(kName, "x\n\x87\x40\xEE\xEF\x81");
  const Outcome run = RunVokhost({"check", "--json", file});
  EXPECT_EQ(run.exitCode, 1);
  std::string name;
  for (char c : file) {
    if (c == '"' || c == '\\') name += '\\';
    name += c;
  }
  EXPECT_EQ(run.out,
            "{\"file\": \"" + name +
                "\", \"valid\": false, \"length\": 7, \"ascii\": 2, "
                "\"kana\": 0, \"jis_x0208\": 0, \"nec_row13\": 1, "
                "\"nec_ibm\": 1, \"ibm\": 0, \"user_defined\": 0, "
                "\"single_extra\": 0, \"unassigned\": 0, \"invalid\": 1, "
                "\"round_trip_changes\": 1, \"first_invalid\": {\"offset\": "
                "6, \"line\": 2, \"column\": 3}, \"first_undecodable\": "
                "{\"offset\": 6, \"line\": 2, \"column\": 3}, "
                "\"first_round_trip_change\": {\"offset\": 4, \"line\": 2, "
                "\"column\": 2}, \"strict_sjis_reject\": {\"offset\": 2, "
                "\"line\": 2, \"column\": 1}, \"looks_like\": null}\n");
}

#if !defined(_WIN32)
// The display mode shows what the library decodes (Windows' table): A0
// and FD as the private characters U+F8F0 and U+F8F1, 81 60 as U+FF5E;
// the byte 80 (U+0080, a control) escaped like NUL.
TEST(VokhostDisplay, ShowsTheLibrarysDecoding) {
  const Outcome run = RunVokhost({"cut", "-d", ",", "-f", "2"},
                                 "1,\x81\x60\xA0\xFD\xFA\x40\n2,a\x80"
                                 "b\n");
  EXPECT_EQ(run.out,
            "\xEF\xBD\x9E\xEF\xA3\xB0\xEF\xA3\xB1\xE2\x85\xB0\na\\x80b\n");
  EXPECT_EQ(run.exitCode, 1);
}
#endif

}  // namespace
}  // namespace vokhost_test
