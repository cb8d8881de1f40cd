// The C library's searches and replacements held against the naive model,
// with texts cut into pieces far smaller than the library's own, so that
// every cut (clean ones, windows over lead runs and over chains of
// overlapping candidates) lands among occurrences, lead bytes and lone
// leads; under every kernel the processor runs.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "capi/occurrences.h"
#include "capi/replacement.h"
#include "sjis/scan_kernels.h"
#include "tests/oracle/naive_model.h"
#include "tests/support/show_bytes.h"

namespace {

using Offsets = std::vector<uint64_t>;

Query QueryOf(const std::string& text, const std::string& pattern,
              int16_t checkType, size_t pieceLimit) {
  const auto L = static_cast<uint32_t>(pattern.size());
  return Query{reinterpret_cast<const unsigned char*>(text.data()),
               text.size(),
               reinterpret_cast<const unsigned char*>(pattern.data()),
               L,
               checkType,
               PieceLimitFor(pieceLimit, L)};
}

Offsets Expected(const std::string& text, const std::string& pattern,
                 int16_t checkType) {
  Offsets all;
  for (uint32_t at : model::Occurrences(text, pattern, checkType))
    all.push_back(at);
  return all;
}

// Every occurrence, walked `capacity` at a time, each call resuming at the
// end of the last occurrence the one before gave.
Offsets Walked(const Query& q, size_t capacity) {
  Offsets all, batch(capacity);
  size_t from = 0, written = 0;
  do {
    EXPECT_EQ(FindOccurrencesFrom(q, from, batch.data(), capacity, &written),
              0);
    all.insert(all.end(), batch.begin(),
               batch.begin() + static_cast<ptrdiff_t>(written));
    if (written != 0) from = static_cast<size_t>(all.back()) + q.L;
  } while (written == capacity);
  return all;
}

std::string Replaced(const Query& q, const std::string& with, uint64_t most) {
  void* result = nullptr;
  size_t length = 0;
  uint64_t replaced = 0;
  const Replacement r{reinterpret_cast<const unsigned char*>(with.data()),
                      with.size(), most, nullptr, nullptr};
  EXPECT_EQ(ReplaceIn(q, r, &result, &length, &replaced), 0);
  if (result == nullptr) return std::string(q.text, q.text + q.n);
  std::string out(static_cast<const char*>(result), length);
  std::free(result);
  return out;
}

std::string ExpectedReplaced(const std::string& text, const std::string& old,
                             const Offsets& hits, const std::string& with,
                             uint64_t most) {
  std::string out;
  size_t from = 0;
  for (size_t i = 0; i < hits.size() && i < most; ++i) {
    out += text.substr(from, hits[i] - from) + with;
    from = hits[i] + old.size();
  }
  return out + text.substr(from);
}

// Every answer for one text and pattern at one piece limit; empty when all
// agree with the model.
std::string Fault(const std::string& text, const std::string& pattern,
                  int16_t checkType, size_t pieceLimit) {
  const Query q = QueryOf(text, pattern, checkType, pieceLimit);
  const Offsets hits = Expected(text, pattern, checkType);
  SeparatorScan scan;
  if (!StartQueryScan(q, &scan)) return "scan refused";
  uint64_t count = 0;
  CountOccurrencesIn(q, &scan, UINT64_MAX, &count);
  uint64_t some = 0;
  CountOccurrencesIn(q, &scan, 2, &some);
  StopSeparatorScan(&scan);
  if (count != hits.size()) return "count " + std::to_string(count);
  if (some != (hits.size() < 2 ? hits.size() : 2)) return "count up to 2";
  for (size_t capacity : {size_t{1}, size_t{3}, size_t{1000}})
    if (Walked(q, capacity) != hits)
      return "walk by " + std::to_string(capacity);
  // From every offset: the first occurrence of the whole text's sequence
  // at or after it.
  size_t next = 0;
  for (size_t from = 0; from <= text.size(); ++from) {
    while (next < hits.size() && hits[next] < from) ++next;
    uint64_t at = 0;
    size_t written = 0;
    FindOccurrencesFrom(q, from, &at, 1, &written);
    const bool expected = next < hits.size();
    if (written != (expected ? 1u : 0u) || (expected && at != hits[next]))
      return "find from " + std::to_string(from);
  }
  for (const std::string with : {"", "#", "<=>"})
    for (uint64_t most : {uint64_t{1}, uint64_t{2}, UINT64_MAX})
      if (Replaced(q, with, most) !=
          ExpectedReplaced(text, pattern, hits, with, most))
        return "replace by '" + with + "', most " + std::to_string(most);
  return {};
}

// Texts over the bytes that decide characters and candidates: lead bytes
// (alone and in runs), trail bytes that are ASCII, letters of both cases,
// LF, and the pattern's own bytes, so that occurrences chain and overlap.
std::string RandomText(std::mt19937& rng, const std::string& pattern,
                       size_t length) {
  static const std::string kBytes = "\x81\x95\x5C\x7C\x83\xE0\xFC\x41\x61,\n";
  std::string text;
  while (text.size() < length) {
    const unsigned pick = rng() % 8;
    if (pick == 0) {
      text += pattern;
    } else if (pick == 1) {
      text += std::string(rng() % 40, '\x81');
    } else {
      text += kBytes[rng() % kBytes.size()];
    }
  }
  text.resize(length);
  return text;
}

const std::vector<std::string>& Patterns() {
  static const std::vector<std::string> patterns = {
      "\\",       ",",  "a",         "\x81",      "\x95\x5C",
      "\x81\x81", "aa", "aA",        "\\\\",      "\x81\x5C\x81",
      "a\x81",    "\n", ",\x81\x81", "\x83\x7C|", "Aa\x95\x5C",
  };
  return patterns;
}

class CapiPiecesTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!SearchKernelSupported(GetParam()))
      GTEST_SKIP() << kScanKernels[GetParam()].name << " not run here";
    SelectSearchKernel(GetParam());
  }
  void TearDown() override { SelectSearchKernel(SearchKernelAuto); }
};

TEST_P(CapiPiecesTest, RandomTextsCutIntoSmallPiecesMatchTheModel) {
  std::mt19937 rng(20261226);
  for (const std::string& pattern : Patterns()) {
    for (int round = 0; round < 12; ++round) {
      const std::string text = RandomText(rng, pattern, 1 + rng() % 300);
      for (int16_t checkType : {int16_t{0}, int16_t{1}}) {
        for (size_t limit : {size_t{1}, size_t{9}, size_t{64}, kPieceBytes}) {
          const std::string fault = Fault(text, pattern, checkType, limit);
          ASSERT_TRUE(fault.empty())
              << fault << "\n  text " << Show(text) << "\n  pattern "
              << Show(pattern) << " mode " << checkType << " pieces of "
              << limit;
        }
      }
    }
  }
}

// Runs longer than a piece, where no clean cut exists: lead bytes only,
// and occurrences that overlap their neighbours all the way.
TEST_P(CapiPiecesTest, PiecesWithoutACleanCutMatchTheModel) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(501, '\x81'), "\x81\x81"},
      {std::string(500, '\x81') + "\x40", "\x81"},
      {"x" + std::string(333, '\x95') + "\\,", "\x95\x95"},
      {std::string(400, 'a'), "aa"},
      {std::string(401, 'a') + "b", "aAa"},
      {std::string(300, '\x81') + std::string(300, 'a'),
       "\x81"
       "a"},
  };
  for (const auto& [text, pattern] : cases)
    for (int16_t checkType : {int16_t{0}, int16_t{1}})
      for (size_t limit : {size_t{1}, size_t{17}, size_t{100}}) {
        const std::string fault = Fault(text, pattern, checkType, limit);
        ASSERT_TRUE(fault.empty())
            << fault << "\n  text " << Show(text) << "\n  pattern "
            << Show(pattern) << " mode " << checkType << " pieces of " << limit;
      }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CapiPiecesTest,
                         ::testing::Values(SearchKernelScalar, SearchKernelSse2,
                                           SearchKernelAvx2, SearchKernelNeon,
                                           SearchKernelAvx512),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(kScanKernels[param.param].name);
                         });

}  // namespace
