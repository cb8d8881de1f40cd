// The look-back boundary check against the forward walk it replaces, for
// every cursor and target: exhaustively over the bytes at the edges of the
// byte classes, and over long texts heavy with lead bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sjis/boundary_fast.h"
#include "sjis/sjis_chars.h"

namespace {

// Every pair cursor <= target < n of one text.
void CheckAllPairs(const std::vector<unsigned char>& text) {
  const auto n = static_cast<uint32_t>(text.size());
  for (uint32_t target = 0; target < n; ++target) {
    for (uint32_t cursor = 0; cursor <= target; ++cursor) {
      const uint32_t want = AdvanceToBoundary(text.data(), n, cursor, target);
      const uint32_t got = StepToBoundary(text.data(), cursor, target);
      if (got != want) {
        std::string bytes;
        for (unsigned char b : text) bytes += std::to_string(b) + " ";
        FAIL() << "cursor " << cursor << " target " << target << " got " << got
               << " want " << want << " text " << bytes;
      }
    }
  }
}

// Each byte on either side of a class edge: 3F|40 (trail class starts),
// 7E|7F|80 (the gap in it), 80|81 and 9F|A0 (lead ranges), DF|E0, FC|FD.
const unsigned char kEdges[] = {0x3F, 0x40, 0x7E, 0x7F, 0x80, 0x81,
                                0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFD};

TEST(FastBoundary, MatchesTheWalkOnEveryShortTextOfClassEdges) {
  constexpr size_t kSymbols = sizeof kEdges;
  for (size_t length = 1; length <= 6; ++length) {
    std::vector<size_t> digits(length, 0);
    std::vector<unsigned char> text(length);
    for (;;) {
      for (size_t i = 0; i < length; ++i) text[i] = kEdges[digits[i]];
      CheckAllPairs(text);
      if (HasFatalFailure()) return;
      size_t i = 0;
      while (i < length && ++digits[i] == kSymbols) digits[i++] = 0;
      if (i == length) break;
    }
  }
}

TEST(FastBoundary, MatchesTheWalkOnLongLeadRuns) {
  // Lead bytes most of the time, so that runs grow long, broken by a lone
  // lead before a non-trail byte, a katakana, an ASCII letter or 5C.
  const unsigned char breaks[] = {0x2C, 0xB1, 0x41, 0x5C, 0xFD, 0x7F};
  std::mt19937 rng(31337);
  for (int round = 0; round < 40; ++round) {
    std::vector<unsigned char> text(100 + rng() % 200);
    const auto leadShare = 60 + rng() % 39;  // percent
    for (unsigned char& b : text) {
      b = rng() % 100 < leadShare ? (rng() % 2 ? 0x81 : 0xE0)
                                  : breaks[rng() % sizeof breaks];
    }
    CheckAllPairs(text);
    if (HasFatalFailure()) return;
  }
}

TEST(FastBoundary, CasesWorthNaming) {
  struct {
    std::vector<unsigned char> text;
    uint32_t cursor;
    uint32_t target;
    uint32_t want;
  } cases[] = {
      {{0x95, 0x5C}, 0, 1, 2},              // trail of a character
      {{0x81, 0x81, 0x5C}, 0, 2, 2},        // even run: 81 81 is one
      {{0x81, 0x81, 0x81, 0x5C}, 0, 3, 4},  // odd run
      {{0x81, 0x81, 0x81, 0x5C}, 1, 3, 3},  // the cursor cuts the run
      {{0x81, 0x2C}, 0, 1, 1},              // lone lead, then no trail
      {{0x41, 0x81, 0x5C}, 0, 2, 3},        // run stopped by a letter
      {{0x81, 0x41, 0x81, 0x5C}, 0, 3, 4},  // the letter is a trail
      {{0xA0, 0x81, 0x5C}, 0, 2, 3},        // A0 starts a character
      {{0x81, 0xA0, 0x81, 0x5C}, 0, 3, 4},  // A0 as a trail
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StepToBoundary(c.text.data(), c.cursor, c.target), c.want)
        << "cursor " << c.cursor << " target " << c.target;
    EXPECT_EQ(
        AdvanceToBoundary(c.text.data(), static_cast<uint32_t>(c.text.size()),
                          c.cursor, c.target),
        c.want);
  }
}

}  // namespace
