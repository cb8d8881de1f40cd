// The per-occurrence paths of every kernel against the naive model:
// separators of 3 to 70 bytes, from 4 on compared a vector at a time (folded
// and exact, in every case mix, with near misses at every byte, hits across
// block edges and at the text's end), self-overlapping separators at every
// period, and replacements written by vectors (outputs of every length up
// to a few hundred bytes, blocks of nothing but hits and of none, new
// strings of 0 to 17 bytes, shorter and longer than the old string).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ops/replace_occurrences.h"
#include "sjis/scan_kernels.h"
#include "tests/oracle/naive_model.h"
#include "tests/support/fixture.h"
#include "tests/support/kernel_runner.h"

namespace {

class OccurrencePathTest : public LibraryTest {
 protected:
  // The count, k-th and batch scans of every kernel, then its replacement.
  void Expect(const std::string& source, const std::string& sep, int16_t mode,
              const std::string& with = "#") {
    const std::string fault = kernel_runner::Check(source, sep, mode, 0);
    ASSERT_TRUE(fault.empty()) << fault << "\n  source " << Show(source)
                               << "\n  sep " << Show(sep) << " mode " << mode;
    ExpectReplaced(source, sep, with, mode);
  }

  // ReplaceAll under every kernel the processor runs, the source in a heap
  // block that ends where it ends.
  void ExpectReplaced(const std::string& source, const std::string& old,
                      const std::string& with, int16_t mode) {
    const std::string want = model::Replaced(source, old, with, mode, false);
    const auto block = std::make_unique<unsigned char[]>(source.size() + 1);
    unsigned char* const text = block.get() + 1;
    std::copy(source.begin(), source.end(), text);
    for (const ScanKernel& kernel : kScanKernels) {
      if (!SelectSearchKernel(kernel.id)) continue;
      Replaced r = ReplaceOccurrences(
          TextSpan{text, static_cast<uint32_t>(source.size())},
          TextSpan{reinterpret_cast<const unsigned char*>(old.data()),
                   static_cast<uint32_t>(old.size())},
          TextSpan{reinterpret_cast<const unsigned char*>(with.data()),
                   static_cast<uint32_t>(with.size())},
          mode == 0, false, nullptr);
      const std::string got =
          r.build ? std::string(reinterpret_cast<const char*>(r.text.bytes),
                                r.text.length)
                  : std::string();
      ReleaseReplaced(&r, nullptr);
      SelectSearchKernel(SearchKernelAuto);
      ASSERT_EQ(Show(got), Show(source.empty() ? "" : want))
          << kernel.name << ": source " << Show(source) << "\n  old "
          << Show(old) << " new " << Show(with) << " mode " << mode;
    }
  }
};

// A separator of L bytes: letters, digits, the non-letters that differ from
// another byte only in bit 5 ('@' '`', '[' '{'), and a kanji whose trail is
// no letter; first byte 'q' so that it cannot overlap itself.
std::string LongSeparator(uint32_t L, std::mt19937* rng) {
  const std::string pool = "cfjnruvwxyCFJNRUVWXY0189@`[{";
  std::string sep = "q";
  while (sep.size() < L) {
    if ((*rng)() % 9 == 0 && sep.size() + 2 < L) {
      sep += "\x8a\xbf";
      continue;
    }
    sep += pool[(*rng)() % pool.size()];
  }
  return sep;
}

// Letters in random case (other bytes as they are).
std::string RandomCase(std::string s, std::mt19937* rng) {
  for (char& c : s)
    if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && (*rng)() % 2) c ^= 0x20;
  return s;
}

TEST_F(OccurrencePathTest, LongSeparatorsInEveryCaseMixAndNearMiss) {
  std::mt19937 rng(22);
  for (uint32_t L = 3; L <= 70; ++L) {
    const std::string sep = LongSeparator(L, &rng);
    std::string lower = sep, upper = sep;
    for (char& c : lower)
      if (c >= 'A' && c <= 'Z') c ^= 0x20;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c ^= 0x20;
    // Copies in each case mix, one near miss at every byte (another byte,
    // or bit 5 flipped, which only letters may ignore), hits across the
    // first block edges and one at the text's end.
    std::string text;
    const std::string filler = "ab \x95\x5c ";
    for (const std::string& copy :
         {sep, lower, upper, RandomCase(sep, &rng), RandomCase(sep, &rng)}) {
      text += filler + copy;
    }
    for (uint32_t j = 0; j < L; ++j) {
      std::string miss = sep;
      miss[j] = static_cast<char>(miss[j] ^ (j % 2 ? 0x20 : 0x01));
      text += filler.substr(0, j % filler.size()) + miss;
    }
    for (const uint32_t edge : {63u, 64u, 127u, 128u})
      if (text.size() < edge) text.resize(edge - 1, 'z'), text += sep;
    text += "zz" + RandomCase(sep, &rng);
    for (const int16_t mode : {int16_t{0}, int16_t{1}})
      Expect(text, sep, mode, "");
    // The same-length replacement, and one that grows.
    ExpectReplaced(text, sep, std::string(L, '#'), 0);
    ExpectReplaced(text, sep, std::string(L + 5, '#'), 1);
  }
}

TEST_F(OccurrencePathTest, SelfOverlappingSeparatorsAtEveryPeriod) {
  std::mt19937 rng(10);
  const std::string unit = "qxjwvyfcurkbmhdtlpgsoe";
  for (const uint32_t L : {3u, 5u, 11u, 17u, 33u, 40u, 64u, 65u, 70u}) {
    for (uint32_t period = 1; period < L && period <= unit.size(); ++period) {
      std::string sep;
      while (sep.size() < L) sep += unit.substr(0, period);
      sep.resize(L);
      // Runs of the unit long enough for several overlapping copies, in
      // random case, broken by other bytes, one reaching the text's end.
      std::string text;
      for (int run = 0; run < 4; ++run) {
        std::string copies;
        while (copies.size() < 2 * L + run * 7)
          copies += unit.substr(0, period);
        text += (run % 2 ? RandomCase(copies, &rng) : copies) + "\x95\x5c,";
      }
      text += sep;
      Expect(text, sep, 0);
      Expect(text, sep, 1);
    }
  }
}

TEST_F(OccurrencePathTest, ReplacementsOfEveryOutputLength) {
  std::mt19937 rng(17);
  const std::string with17 = "0123456789ABCDEFG";
  // Blocks of nothing but hits, of none, and mixed, for one-byte and longer
  // old strings; the new string 0 to 17 bytes, so that the output is
  // shorter, as long and longer.
  for (uint32_t n = 0; n <= 400; n += (n < 140 ? 1 : 13)) {
    const uint32_t d = n % 18;
    const std::string with = with17.substr(0, d);
    std::string hits(n, ',');
    std::string none(n, 'x');
    std::string mixed(n, ' ');
    for (char& c : mixed) c = ",x\x95\\"[rng() % 4];
    for (const std::string* source : {&hits, &none, &mixed}) {
      ExpectReplaced(*source, ",", with, 0);
      ExpectReplaced(*source, "\\", with, 0);
      ExpectReplaced(*source, ",x", with, 1);
      ExpectReplaced(*source, ",x,", with, 0);
    }
  }
}

TEST_F(OccurrencePathTest, BlocksOfAllHitsNoHitsAndMixedInEveryOrder) {
  std::mt19937 rng(64);
  const std::string with17 = "0123456789ABCDEFG";
  // Up to eight 64-byte blocks, each all commas, none, or mixed, then a
  // tail of every length; far enough from both ends for whole vectors.
  // Every other source starts with more occurrences than a longer new
  // string's replacement keeps while counting, so that the copy scans.
  for (int round = 0; round < 300; ++round) {
    std::string source(round % 2 ? 1030 + rng() % 64 : 0, ',');
    const int blocks = 3 + round % 6;
    for (int b = 0; b < blocks; ++b) {
      const auto kind = static_cast<unsigned>(rng() % 3);
      for (int j = 0; j < 64; ++j)
        source += kind == 0 ? ',' : kind == 1 ? 'x' : ",x\x95"[rng() % 3];
    }
    source += std::string(rng() % 70, ',');
    const std::string with =
        with17.substr(0, round % 3 == 0 ? rng() % 18 : rng() % 3);
    ExpectReplaced(source, ",", with, 0);
  }
}

}  // namespace
