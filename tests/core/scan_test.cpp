// The separator scan for every kind against the naive model, and the
// working buffers of the verified kind.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sjis/separator_scan.h"
#include "tests/oracle/naive_model.h"
#include "tests/support/fixture.h"

namespace {

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// All accepted occurrences, with the source in an exact-size block.
std::vector<uint32_t> ScanAll(const std::string& source, const std::string& sep,
                              int16_t mode) {
  auto block = std::make_unique<unsigned char[]>(source.size());
  std::memcpy(block.get(), source.data(), source.size());
  const auto L = static_cast<uint32_t>(sep.size());
  SeparatorScan scan;
  std::vector<uint32_t> hits;
  const SeparatorRule rule = ClassifySeparator(Bytes(sep), L, mode == 0);
  if (!StartSeparatorScan(&scan, rule, block.get(),
                          static_cast<uint32_t>(source.size()), Bytes(sep), L))
    return {UINT32_MAX};
  uint32_t hit;
  while (NextOccurrence(&scan, &hit)) hits.push_back(hit);
  return hits;
}

class ScanTest : public LibraryTest {};

TEST_F(ScanTest, ExamplesOfEachKind) {
  struct {
    const char* source;
    const char* sep;
    int16_t mode;
    std::vector<uint32_t> hits;
  } cases[] = {
      {"81 40 40", "40 40", 0, {}},  // boundary-checked: starts on a trail
      {"81 40 40", "40", 0, {2}},
      {"95 5C 5C", "5C", 0, {2}},
      {"95 5C 5C", "5C 5C", 0, {}},
      {"61 61 61", "61 61", 0, {0}},  // never overlapping
      {"78 41 42 79 61 62", "61 62", 0, {1, 4}},
      {"61 82 41", "41 82 61", 0, {}},  // verification fails
      {"61 82 61", "41 82 61", 0, {0}},
      {"61 82 41 61 82 61", "41 82 61", 0, {3}},
      {"61 81 61", "41 81 41", 0, {}},  // 81 61 is another character
      {"2C 81 61 41", "2C 81 41 61", 0, {}},
      {"2C 81 41 41", "2C 81 41 61", 0, {0}},
      {"61 62", "61 62 63", 0, {}},
      {"2C 2C 2C", "2C", 0, {0, 1, 2}},
      {"41 61", "61", 1, {1}},  // exact under the fast rule
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScanAll(HexBytes(c.source), HexBytes(c.sep), c.mode), c.hits)
        << c.source << " / " << c.sep;
  }
}

// Random texts over bytes that trip boundary and folding rules: lead and
// trail bytes, letters of both cases, 5C, 5B, 7C, katakana, 7F, FD.
TEST_F(ScanTest, AgreesWithTheModelOnTrapAlphabets) {
  const std::string alphabet =
      HexBytes("81 82 95 E0 FC 5C 5B 7C 40 41 61 42 62 2C B1 7F FD 80 A0");
  std::mt19937 rng(777);
  for (int round = 0; round < 6000; ++round) {
    std::string source(rng() % 24, ' ');
    for (char& c : source)
      c = alphabet[rng() % 6 == 0 ? rng() % 4 : rng() % alphabet.size()];
    std::string sep(1 + rng() % 4, ' ');
    for (char& c : sep) c = alphabet[rng() % alphabet.size()];
    // Separators are often cut out of the source, so that they occur.
    if (round % 2 == 0 && source.size() > 1) {
      const size_t at = rng() % (source.size() - 1);
      sep = source.substr(at,
                          1 + rng() % std::min<size_t>(4, source.size() - at));
    }
    for (int16_t mode : {int16_t{0}, int16_t{1}}) {
      const auto want = model::Occurrences(source, sep, mode);
      ASSERT_EQ(ScanAll(source, sep, mode),
                std::vector<uint32_t>(want.begin(), want.end()))
          << "source " << Show(source) << " sep " << Show(sep) << " mode "
          << mode;
    }
  }
}

TEST_F(ScanTest, RulesAgreeWithTheModel) {
  const std::string alphabet = HexBytes("81 95 5C 40 41 61 2C B1 FD 82");
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::string sep(1 + rng() % 4, ' ');
    for (char& c : sep) c = alphabet[rng() % alphabet.size()];
    for (int16_t mode : {int16_t{0}, int16_t{1}}) {
      const SeparatorRule got = ClassifySeparator(
          Bytes(sep), static_cast<uint32_t>(sep.size()), mode == 0);
      const model::Rule want = model::RuleFor(sep, mode);
      EXPECT_EQ(got.anywhere, want.anywhere) << Show(sep) << " mode " << mode;
      EXPECT_EQ(got.folds, want.folded) << Show(sep) << " mode " << mode;
      EXPECT_EQ(got.verified, want.verified) << Show(sep) << " mode " << mode;
    }
  }
}

TEST_F(ScanTest, VerifiedRuleReleasesItsBuffersOnEveryPath) {
  const SeparatorRule kVerified{false, true, true};
  const std::string source = HexBytes("61 82 61 2C 61 82 61");
  const std::string sep = HexBytes("41 82 61");
  const auto L = static_cast<uint32_t>(sep.size());
  SeparatorScan scan;
  for (int refused : {1, 2}) {
    scripted_heap::RefuseRequest(refused, false);
    EXPECT_FALSE(StartSeparatorScan(&scan, kVerified, Bytes(source),
                                    static_cast<uint32_t>(source.size()),
                                    Bytes(sep), L));
    EXPECT_EQ(scripted_heap::LiveBlocks(), 0) << "refused " << refused;
  }
  scripted_heap::Reset();
  // Both buffers are L + 1 bytes, obtained once for the whole scan.
  ASSERT_TRUE(StartSeparatorScan(&scan, kVerified, Bytes(source),
                                 static_cast<uint32_t>(source.size()),
                                 Bytes(sep), L));
  EXPECT_EQ(scripted_heap::RequestedSizes(), (std::vector<size_t>{4, 4}));
  uint32_t hit;
  ASSERT_TRUE(NextOccurrence(&scan, &hit));
  EXPECT_EQ(hit, 0u);
  StopSeparatorScan(&scan);  // a caller that stops early
  EXPECT_EQ(scripted_heap::LiveBlocks(), 0);
  EXPECT_EQ(scripted_heap::RequestCount(), 2);
}

}  // namespace
