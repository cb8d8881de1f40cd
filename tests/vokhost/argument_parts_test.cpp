// The pieces vokhost reads its arguments with, tested in-process.
#include <gtest/gtest.h>

#include <algorithm>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "host/hex_bytes.h"
#include "tests/vokhost/run_vokhost.h"
#include "tools/vokhost/argument_bytes.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/text_lines.h"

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
    EXPECT_EQ(vokhost::ParseInt32(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(HexBytes, ReadsPairsInEitherCase) {
  std::string bytes;
  ASSERT_TRUE(hex::Decode("955cFF00", &bytes));
  EXPECT_EQ(bytes, std::string("\x95\x5C\xFF\x00", 4));
  EXPECT_EQ(hex::Encode(bytes), "955CFF00");
  EXPECT_TRUE(hex::Decode("", &bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(hex::Decode("955", &bytes));
  EXPECT_FALSE(hex::Decode("9G", &bytes));
  EXPECT_FALSE(hex::Decode("95 5C", &bytes));  // blanks only when asked for
  ASSERT_TRUE(hex::Decode("95 5C 5c", &bytes, ' '));
  EXPECT_EQ(hex::Encode(bytes, ' '), "95 5C 5C");
  EXPECT_FALSE(hex::Decode("95 5", &bytes, ' '));
}

// Every line event of the reader's input: "text|ending" for a line,
// "<too long>" for a dropped one. `mostHeld` gets the largest buffer the
// reader had.
std::vector<std::string> Drain(vokhost::LineReader* reader, size_t* mostHeld) {
  std::vector<std::string> got;
  for (;;) {
    vokhost::TextLine line;
    const vokhost::LineEvent event = vokhost::NextLine(reader, &line);
    if (event == vokhost::LineEvent::End) break;
    if (event == vokhost::LineEvent::NeedInput) {
      if (!vokhost::ReadMoreInput(reader)) {
        ADD_FAILURE() << "read error";
        break;
      }
      if (mostHeld != nullptr)
        *mostHeld = std::max(*mostHeld, reader->capacity);
    } else if (event == vokhost::LineEvent::Line) {
      got.push_back(std::string(line.text) + "|" + std::string(line.ending));
    } else {
      got.push_back("<too long>");
    }
  }
  return got;
}

// The line events of `bytes` read from a file in blocks of `blockSize`.
std::vector<std::string> ReadLines(const std::string& bytes, size_t blockSize,
                                   uint64_t longestLine,
                                   size_t* mostHeld = nullptr) {
  int fd = -1;
  std::string error;
  EXPECT_TRUE(
      vokhost::OpenInputFile(ScratchFile("lines.bin", bytes), &fd, &error))
      << error;
  vokhost::LineReader reader;
  reader.blockSize = blockSize;
  vokhost::StartLineReader(&reader, fd, longestLine);
  std::vector<std::string> got = Drain(&reader, mostHeld);
  vokhost::CloseInput(fd);
  return got;
}

// The same from a pipe (written whole before it is read, so `bytes` must
// fit the pipe), with lines that fill `spillAbove` bytes moved to a
// temporary file.
std::vector<std::string> ReadLinesFromPipe(const std::string& bytes,
                                           size_t blockSize,
                                           uint64_t longestLine,
                                           size_t spillAbove,
                                           size_t* mostHeld) {
  int ends[2] = {-1, -1};
#if defined(_WIN32)
  const bool made = _pipe(ends, 65536, _O_BINARY) == 0;
#else
  const bool made = pipe(ends) == 0;
#endif
  EXPECT_TRUE(made);
  if (!made) return {};
  EXPECT_TRUE(vokhost::WriteScratch(ends[1], bytes.data(), bytes.size()));
  vokhost::CloseInput(ends[1]);
  vokhost::LineReader reader;
  reader.blockSize = blockSize;
  reader.spillAbove = spillAbove;
  vokhost::StartLineReader(&reader, ends[0], longestLine);
  std::vector<std::string> got = Drain(&reader, mostHeld);
  vokhost::CloseInput(ends[0]);
  return got;
}

TEST(LineReader, CutsAtLfAndCrLfWhateverTheBlockSize) {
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
      {"one\r\ntwo\r\nthree\nfour",
       {"one|\r\n", "two|\r\n", "three|\n", "four|"}},
  };
  for (const Case& c : cases)
    for (size_t blockSize : {size_t{1}, size_t{2}, size_t{3}, size_t{1} << 20})
      EXPECT_EQ(ReadLines(c.text, blockSize, 1000), c.lines)
          << c.text << " in blocks of " << blockSize;
}

TEST(LineReader, DropsLinesLongerThanTheLimitAndGoesOn) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // At most 4 bytes of text; a CR of CR LF does not count.
  const Case cases[] = {
      {"abcd\r\nabcde\r\nxy", {"abcd|\r\n", "<too long>", "xy|"}},
      {"abcdefghijklmnop\nq\n", {"<too long>", "q|\n"}},
      {"abcd\nabcdefghijklmnop", {"abcd|\n", "<too long>"}},
      {"abcde", {"<too long>"}},
      {"abc\rd\n", {"<too long>"}},  // a lone CR is text
  };
  for (const Case& c : cases)
    for (size_t blockSize : {size_t{1}, size_t{3}, size_t{64}})
      EXPECT_EQ(ReadLines(c.text, blockSize, 4), c.lines)
          << c.text << " in blocks of " << blockSize;
}

// In a file the reader looks ahead for the line's end: a line it will
// refuse is never held, and one that fits gets its size at once.
TEST(LineReader, HoldsNoOverLongLineOfAFile) {
  size_t mostHeld = 0;
  EXPECT_EQ(ReadLines(std::string(5000, 'x') + "\nok\n", 4, 16, &mostHeld),
            (std::vector<std::string>{"<too long>", "ok|\n"}));
  EXPECT_EQ(mostHeld, 4u);
  mostHeld = 0;
  EXPECT_EQ(ReadLines(std::string(15, 'x') + "\r\nok", 4, 16, &mostHeld),
            (std::vector<std::string>{std::string(15, 'x') + "|\r\n", "ok|"}));
  EXPECT_EQ(mostHeld, 17u);  // the line and its line feed
}

// From a pipe, a line that fills the spill size goes on in a temporary
// file: one the reader refuses is never held whole, and one that fits comes
// back intact, its CR LF too, wherever the spills fall in it.
TEST(LineReader, SpillsALongLineOfAPipe) {
  size_t mostHeld = 0;
  EXPECT_EQ(
      ReadLinesFromPipe(std::string(5000, 'x') + "\nok\n", 4, 16, 8, &mostHeld),
      (std::vector<std::string>{"<too long>", "ok|\n"}));
  EXPECT_LE(mostHeld, 8u);
  for (size_t length = 7; length <= 19; ++length) {
    for (const char* end : {"\n", "\r\n", "\r", ""}) {
      const std::string text = std::string(length - 1, 'x') + "y" + end +
                               "ok\r\n" + std::string(length, 'z');
      mostHeld = 0;
      EXPECT_EQ(ReadLinesFromPipe(text, 4, 16, 8, &mostHeld),
                ReadLines(text, 4, 16))
          << length << " " << end;
      EXPECT_LE(mostHeld, 8u);
    }
  }
}

}  // namespace
}  // namespace vokhost_test
