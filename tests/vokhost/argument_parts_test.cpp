// The pieces vokhost reads its arguments with, tested in-process.
#include <gtest/gtest.h>

#include "host/argument_bytes.h"
#include "host/text_lines.h"

namespace vokhost_test {
namespace {

TEST(ParseInt32, AcceptsExactlyTheThirtyTwoBitRange) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"-1", true, -1},
      {"+7", true, 7},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"", false, 0},
      {"+", false, 0},
      {"+-1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(host::ParseInt32(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(DecodeHex, ReadsPairsInEitherCase) {
  std::string bytes;
  ASSERT_TRUE(host::DecodeHex("955cFF00", &bytes));
  EXPECT_EQ(bytes, std::string("\x95\x5C\xFF\x00", 4));
  EXPECT_EQ(host::EncodeHex(bytes), "955CFF00");
  EXPECT_TRUE(host::DecodeHex("", &bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(host::DecodeHex("955", &bytes));
  EXPECT_FALSE(host::DecodeHex("9G", &bytes));
}

TEST(SplitLines, CutsAtLfAndCrLfWithoutATrailingEmptyLine) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;  // text + "|" + ending
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a|"}},
      {"a\n", {"a|\n"}},
      {"a\r\nb", {"a|\r\n", "b|"}},
      {"\r\n\n", {"|\r\n", "|\n"}},
      {"a\rb\n", {"a\rb|\n"}},  // a lone CR is text
      {"a\r", {"a\r|"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const host::TextLine& line : host::SplitLines(c.text))
      got.push_back(std::string(line.text) + "|" + std::string(line.ending));
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

}  // namespace
}  // namespace vokhost_test
