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

#include "capi/query.h"
#include "tests/support/capi_check.h"
#include "tests/support/each_kernel.h"
#include "tests/support/show_bytes.h"

namespace {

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

class CapiPiecesTest : public EachKernelTest {};

// Success, or the first answer that differs from the model's, with the
// case that gave it.
testing::AssertionResult MatchesModel(const std::string& text,
                                      const std::string& pattern, bool folds,
                                      size_t limit) {
  const std::string fault = capi_check::Fault(text, pattern, folds, limit);
  if (fault.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << fault << "\n  text " << Show(text) << "\n  pattern "
         << Show(pattern) << (folds ? " folded" : " exact") << " pieces of "
         << limit;
}

TEST_P(CapiPiecesTest, RandomTextsCutIntoSmallPiecesMatchTheModel) {
  std::mt19937 rng(20261226);
  for (const std::string& pattern : Patterns()) {
    for (int round = 0; round < 12; ++round) {
      const std::string text = RandomText(rng, pattern, 1 + rng() % 300);
      for (bool folds : {true, false}) {
        for (size_t limit : {size_t{1}, size_t{9}, size_t{64}, kPieceBytes})
          ASSERT_TRUE(MatchesModel(text, pattern, folds, limit));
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
      {std::string(300, '\x81') + "\\,\\", "\\"},
      {std::string(300, '\x81') + std::string(300, 'a'),
       "\x81"
       "a"},
  };
  for (const auto& [text, pattern] : cases)
    for (bool folds : {true, false})
      for (size_t limit : {size_t{1}, size_t{17}, size_t{100}})
        ASSERT_TRUE(MatchesModel(text, pattern, folds, limit));
}

// Pieces wider than the starts one cut may test (2^16), over a lead run,
// which has no clean cut: the search for one gives up and the piece is a
// window.
TEST_P(CapiPiecesTest, PiecesPastTheCutsSearchMatchTheModel) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(300001, '\x81') + "x", "x"},
      {std::string(300001, '\x81') + "\x40", "\x81\x40"},
  };
  for (const auto& [text, pattern] : cases) {
    const std::string fault =
        capi_check::Fault(text, pattern, false, size_t{140000});
    ASSERT_TRUE(fault.empty()) << fault << "\n  pattern " << Show(pattern);
  }
}

// More occurrences than one call's batch of the engine and than the
// walk's capacity, dense and among kanji whose second byte is the pattern,
// and a run with a hit at every byte (whole blocks of hits at a batch's
// end).
TEST_P(CapiPiecesTest, ThousandsOfOccurrencesResumeWhereTheyLeftOff) {
  std::string mixed;
  for (int i = 0; i < 1500; ++i) mixed += i % 3 ? "\\\x95\x5C" : "\\a";
  for (const std::string& text : {mixed, std::string(3000, '\\')})
    for (const std::string pattern : {"\\", "\\\x95"})
      for (size_t limit : {size_t{64}, size_t{1000}, kPieceBytes}) {
        const std::string fault = capi_check::Fault(text, pattern, 1, limit);
        ASSERT_TRUE(fault.empty()) << fault << "\n  pattern " << Show(pattern)
                                   << " pieces of " << limit;
      }
}

// Patterns of one low byte repeated, found from the byte's runs: runs of
// every length around the pattern's multiples and around the 64 bytes a
// look-back step takes, at the text's start and end, after lead bytes and
// among other low bytes, and texts of many runs too short to hold one.
TEST_P(CapiPiecesTest, RunsOfOneLowByteMatchTheModel) {
  const std::vector<std::string> patterns = {
      " ", "  ", "   ", "----", "88888", std::string(9, ' '), "\n\n"};
  std::mt19937 rng(20270104);
  for (const std::string& pattern : patterns) {
    const char b = pattern[0];
    const size_t L = pattern.size();
    std::vector<std::string> texts = {
        std::string(2 * L, b),
        std::string(L - 1, b) + "x",
        "\x81" + std::string(3 * L, b) + "\x81",
        std::string(130, b) + "\x95" + std::string(L, b),
        "ab" + std::string(200, b),
        // A b among the text's last L - 1 bytes, found by the look ahead.
        "x" + std::string(62, 'y') + b + "yy",
    };
    std::string shortRuns;  // runs of L - 1, then one of L far on
    for (int i = 0; i < 40; ++i) shortRuns += std::string(L - 1, b) + "x";
    texts.push_back(shortRuns + std::string(L, b));
    for (int round = 0; round < 12; ++round) {
      std::string text;
      while (text.size() < 240) {
        const auto pick = rng() % 6;
        const size_t run = pick == 0   ? 64 + rng() % 3 - 1
                           : pick == 1 ? L * (1 + rng() % 4) + rng() % 3 - 1
                                       : rng() % (3 * L + 2);
        text += std::string(run, b);
        text += "x\x81\x95,\n-8"[rng() % 7];
      }
      texts.push_back(text);
    }
    for (const std::string& text : texts)
      for (bool folds : {true, false})
        for (size_t limit : {size_t{1}, size_t{64}, kPieceBytes})
          ASSERT_TRUE(MatchesModel(text, pattern, folds, limit));
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CapiPiecesTest, EveryKernel(), KernelName);

}  // namespace
