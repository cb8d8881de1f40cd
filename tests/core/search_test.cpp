// The two searches against the naive find: every start, near-miss
// alphabets, patterns longer than the text, and texts shifted through
// offsets inside exact-size blocks.
#include "sjis/search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "sjis/skip_table.h"
#include "tests/oracle/naive_find.h"

namespace {

std::string RandomText(std::mt19937& rng, const std::string& alphabet,
                       size_t len) {
  std::string s(len, ' ');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// Checks one pattern against one text from every start, with the text at
// `offset` inside a block that ends exactly where the text ends.
void CheckAllStarts(const std::string& text, const std::string& pattern,
                    size_t offset) {
  const auto n = static_cast<uint32_t>(text.size());
  auto block = std::make_unique<unsigned char[]>(offset + text.size());
  unsigned char* t = block.get() + offset;
  if (n > 0) std::memcpy(t, text.data(), n);
  const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
  const auto L = static_cast<uint32_t>(pattern.size());
  for (bool folded : {false, true}) {
    if (folded) {
      BuildFoldedSkipTable(p, L);
    } else {
      BuildSkipTable(p, L);
    }
    for (uint32_t start = 0; start <= n; ++start) {
      const uint32_t got = folded ? SearchFolded(t + start, p, n - start, L)
                                  : SearchExact(t + start, p, n - start, L);
      const std::string_view rest(reinterpret_cast<const char*>(t) + start,
                                  n - start);
      ASSERT_EQ(got, model::NaiveFind(rest, pattern, folded))
          << "folded " << folded << " start " << start << " offset " << offset
          << " text " << text << " pattern " << pattern;
    }
  }
}

TEST(Search, MatchesNaiveReferenceOnNearMisses) {
  std::mt19937 rng(12345);
  const std::string alphabets[] = {"ab", "aAb", "abc\x81", "\x5C\x95zZ"};
  for (const std::string& alphabet : alphabets) {
    for (int round = 0; round < 150; ++round) {
      const std::string text = RandomText(rng, alphabet, rng() % 40);
      const std::string pattern = RandomText(rng, alphabet, 1 + rng() % 5);
      CheckAllStarts(text, pattern, round % 16);
    }
  }
}

TEST(Search, EdgesOfTheSearchedRange) {
  CheckAllStarts("abc", "abcd", 0);  // longer than the text
  CheckAllStarts("abc", "abc", 3);   // the whole text
  CheckAllStarts("", "a", 5);        // nothing to search
  CheckAllStarts("xxxxa", "a", 1);   // hit in the last byte
  CheckAllStarts("aXbxAB", "xab", 0);
  CheckAllStarts("`{@[", "@[", 0);  // 40 and 60 differ by 0x20: no letters
}

TEST(Search, ZeroBytesReturnsTheStart) {
  const unsigned char p[] = {'a'};
  BuildSkipTable(p, 1);
  EXPECT_EQ(SearchExact(p, p, 0, 1), 0u);
  BuildFoldedSkipTable(p, 1);
  EXPECT_EQ(SearchFolded(p, p, 0, 1), 0u);
}

TEST(SkipTable, FoldedTableGivesBothCasesOneEntry) {
  const unsigned char p[] = {'a', 'B', 0x81, 'a'};
  BuildFoldedSkipTable(p, 4);
  EXPECT_EQ(SkipTable['a'], 0u);
  EXPECT_EQ(SkipTable['A'], 0u);
  EXPECT_EQ(SkipTable['b'], 2u);
  EXPECT_EQ(SkipTable['B'], 2u);
  EXPECT_EQ(SkipTable[0x81], 1u);
  EXPECT_EQ(SkipTable['z'], 4u);
  BuildSkipTable(p, 4);
  EXPECT_EQ(SkipTable['A'], 4u);
  EXPECT_EQ(SkipTable['a'], 0u);
}

}  // namespace
