// Every scan kernel against the naive model through the shared kernel
// runner: random texts over trap bytes at every length up to past two
// blocks and every offset, every short text over the bytes at the edges of
// the byte classes, lead runs that cross one block or many (also with no
// candidate until they end, or none after a lead byte, on either side of
// block edges), lone hits after blocks
// without candidates, hits and separators across block edges, self-overlapping
// separators and those ending in a lone lead byte; every length with each
// string against a guard page; and the kernel choice itself, for this processor
// and for processors described by their feature bits.
#include "tests/support/kernel_runner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "sjis/scan_kernels.h"
#include "sjis/separator_scan.h"
#include "tests/support/fixture.h"

namespace {

// Says, once in every run of the test program, which kernels the
// processor lets it exercise and which it skips.
class KernelReport : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string ran, skipped;
    for (const ScanKernel& kernel : kScanKernels) {
      std::string& list = kernel.supported() ? ran : skipped;
      list += std::string(list.empty() ? "" : ", ") + kernel.name;
    }
    std::printf("search kernels exercised: %s; skipped: %s\n", ran.c_str(),
                skipped.empty() ? "none" : skipped.c_str());
    std::fflush(stdout);
  }
};

[[maybe_unused]] ::testing::Environment* const kReport =
    ::testing::AddGlobalTestEnvironment(new KernelReport);

class KernelRunnerTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    RecordProperty("kernels", kernel_runner::KernelsRun());
  }
  void Expect(const std::string& source, const std::string& sep, int16_t mode,
              size_t offset) {
    const std::string fault =
        kernel_runner::Check(source, sep, mode, offset, kernel_);
    ASSERT_TRUE(fault.empty())
        << fault << "\n  source " << Show(source) << "\n  sep " << Show(sep)
        << " mode " << mode << " offset " << offset;
  }
  int kernel_ = SearchKernelAuto;  // every kernel the processor runs
};

// The cases that stress the masks most, once under each kernel, so that a
// kernel this processor cannot run shows as skipped, with the reason.
class EachKernelTest : public KernelRunnerTest,
                       public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    KernelRunnerTest::SetUp();
    const std::string reason = kernel_runner::KernelSkipReason(GetParam());
    if (!reason.empty()) GTEST_SKIP() << reason;
    kernel_ = GetParam();
  }
};

std::string Repeat(const std::string& unit, size_t total) {
  std::string s;
  while (s.size() < total) s += unit;
  s.resize(total);
  return s;
}

TEST_F(KernelRunnerTest, RandomTrapTextsAtEveryLengthAndOffset) {
  const std::string alphabet =
      HexBytes("81 95 5C 5B 7C 61 41 B1 FD 2C 40 E0 FC 62 42 7F A0 9F");
  std::mt19937 rng(4242);
  for (size_t length = 0; length <= 200; ++length) {
    for (int round = 0; round < 6; ++round) {
      std::string source(length, ' ');
      // Lead bytes often, so that runs of them stand before candidates.
      for (char& c : source)
        c = alphabet[rng() % 3 == 0 ? rng() % 2 : rng() % alphabet.size()];
      std::string sep(1 + rng() % 4, ' ');
      for (char& c : sep) c = alphabet[rng() % alphabet.size()];
      if (round % 2 == 0 && length > 1) {
        const size_t at = rng() % (length - 1);
        sep = source.substr(at, 1 + rng() % std::min<size_t>(5, length - at));
      }
      for (int16_t mode : {int16_t{0}, int16_t{1}}) {
        Expect(source, sep, mode, (length + static_cast<size_t>(round)) % 64);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_F(KernelRunnerTest, EveryShortTextOfClassEdges) {
  // Each byte on either side of a class edge: 3F|40 (trail class starts),
  // 7E|7F|80 (the gap in it), 80|81 and 9F|A0 (lead ranges), DF|E0, FC|FD.
  const std::string edges = HexBytes("3F 40 7E 7F 80 81 9F A0 DF E0 FC FD");
  const std::string seps[] = {HexBytes("40"), HexBytes("81"), HexBytes("7E 81"),
                              HexBytes("FC 40")};
  for (size_t length = 1; length <= 4; ++length) {
    std::vector<size_t> digits(length, 0);
    std::string text(length, ' ');
    for (;;) {
      for (size_t i = 0; i < length; ++i) text[i] = edges[digits[i]];
      for (const std::string& sep : seps) {
        Expect(text, sep, 0, length);
        if (HasFatalFailure()) return;
      }
      size_t i = 0;
      while (i < length && ++digits[i] == edges.size()) digits[i++] = 0;
      if (i == length) break;
    }
  }
}

TEST_P(EachKernelTest, DenseAndAdversarialTexts) {
  struct {
    std::string unit;  // repeated to the length
    std::string sep;
  } cases[] = {
      {",", ","},
      {",", ",,"},              // overlaps itself, no boundary
      {",x,,y,,,z,,,,w", ","},  // dense hits, every pattern within 8 bytes
      {"\x5C\x81\x5C\x5C\x95\x5C\x5C", "\x5C"},  // and on boundaries
      {"\x5C", "\x5C"},
      {"\x81", "\x81"},      // a lone lead byte as separator
      {"\x81\x5C", "\x5C"},  // every candidate a trail byte
      {"\x95\x5C\x5C", "\x5C"},
      {std::string(31, '\x81') + "\x5C", "\x5C"},
      {std::string(63, '\x81') + "\x5C", "\x5C"},  // runs across one edge
      {std::string(64, '\x81') + "\x5C", "\x5C"},
      {std::string(65, '\x81') + "\x5C", "\x5C"},
      {std::string(255, '\x81') + "\x5C", "\x5C"},  // across many blocks
      {std::string(512, '\x81') + "\x5C", "\x5C"},
      {std::string(129, '\xE0') + "a", "A"},
      {"aA", "a"},
      {"aA", "aa"},  // overlapping candidates
      {"aaa", "aa"},
      {"abab", "aba"},
      {"x,", "x,"},
      {"\x82\x61", "a"},  // a letter as a trail byte
      {"a\x82\x61", "A\x82\x61"},
      {"a\x81\x61", "A\x81\x41"},  // verified kind, never equal
      {"b\x82\x41", "B\x82\x61"},  // the same, not overlapping itself
      {"\x81\x40\x40", "\x40\x40"},
      {"A\x81\x81\x40", "a\x81"},  // ends in a lone lead byte
      {"\x81\x81\x5C", "\x81"},
      {"\x41\x81", "\x41\x81"},
      // A first byte that is never a trail: hits need no boundary test.
      {std::string(63, '\x81') + ",A", ",a"},
      {"\x81,\x81", ",\x81"},
      {"\x81\x41\x81\x41\x81", "\x41\x81"},
      {",a,a,b,", ",a,"},  // overlaps itself, inner byte differs
      {"ab", "abab"},      // overlaps itself, four bytes long
      // The lead-run parity carried through blocks of lead bytes only.
      {"a" + std::string(300, '\x81'), "\x81\x81"},
      // Ends in a lone lead byte that lies past the last block.
      {"\x5C" + std::string(58, 'q') + "\x81.",
       "\x5C" + std::string(58, 'q') + "\x81"},
  };
  for (const auto& c : cases) {
    for (size_t length :
         {1u, 2u, 63u, 64u, 65u, 127u, 128u, 129u, 300u, 1100u}) {
      for (size_t offset : {0u, 1u, 31u}) {
        for (int16_t mode : {int16_t{0}, int16_t{1}}) {
          Expect(Repeat(c.unit, length), c.sep, mode, offset);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

TEST_P(EachKernelTest, EveryLengthAgainstGuardPages) {
  // Every text length up to past four blocks, with the text, the
  // separator and every new string ending right before an inaccessible
  // page and starting right after one: separators of each kind and a piece
  // of the text up to 70 bytes long, the extra new string of every length
  // up to 70.
  const std::string alphabet =
      HexBytes("81 95 5C 5B 7C 61 41 B1 FD 2C 40 E0 FC 62 42 7F A0 9F");
  const std::string seps[] = {",",  "\x5C",     "a",         "\x81",
                              ",,", "\x5C\x5C", "a\x82\x61", "\x81\x5C"};
  const std::string withBytes = Repeat("0123456789ABCDEFGHIJ", 70);
  std::mt19937 rng(2727);
  for (size_t length = 0; length <= 300; ++length) {
    std::string source(length, ' ');
    for (char& c : source)
      c = alphabet[rng() % 3 == 0 ? rng() % 3 : rng() % alphabet.size()];
    const std::string with = withBytes.substr(0, length % 71);
    const auto mode = static_cast<int16_t>(length % 2);
    const std::string piece =
        length == 0 ? ","
                    : source.substr(rng() % length, 1 + (length / 2) % 70);
    std::vector<std::string> all(std::begin(seps), std::end(seps));
    all.push_back(piece);
    for (const std::string& sep : all) {
      const std::string fault =
          kernel_runner::CheckAtGuards(source, sep, mode, kernel_, with);
      ASSERT_TRUE(fault.empty())
          << fault << "\n  source " << Show(source) << "\n  sep " << Show(sep)
          << " mode " << mode << " new " << Show(with);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, EachKernelTest,
                         ::testing::Values(SearchKernelScalar, SearchKernelSse2,
                                           SearchKernelAvx2, SearchKernelNeon,
                                           SearchKernelAvx512),
                         [](const ::testing::TestParamInfo<int>& kernel) {
                           return std::string(kScanKernels[kernel.param].name);
                         });

TEST_F(KernelRunnerTest, HitsAndSeparatorsAcrossBlockEdges) {
  // A separator of each length written so that it starts, ends or lies
  // across a 64-byte edge, in text that is plain ASCII or lead runs.
  const std::string sep = "Xyz\x81\x40" + std::string(70, 'q') + "Z";
  for (const char* filler : {".", "\x81"}) {
    for (size_t L : {1u, 2u, 3u, 5u, 17u, 63u, 64u, 65u, 76u}) {
      const std::string p = sep.substr(0, L);
      for (size_t at : {0u, 1u, 62u, 63u, 64u, 65u, 127u, 128u, 191u}) {
        std::string text = Repeat(filler, 400);
        text.replace(at, L, p);
        text.replace(at + L + 1, L, p);
        Expect(text, p, 0, at % 7);
        if (HasFatalFailure()) return;
        Expect(text.substr(0, at + L), p, 0, 0);  // ends with the hit
        if (HasFatalFailure()) return;
      }
    }
  }
  // Separators that need the boundary test, end in a lone lead byte or
  // overlap themselves, ending just past an edge, twice in a row.
  for (const char* p : {"\x5C\x81",
                        "\x5C"
                        "a\x81",
                        ",,", "\x5C\x5C"}) {
    for (size_t at : {61u, 62u, 63u, 126u, 127u}) {
      for (int16_t mode : {int16_t{0}, int16_t{1}}) {
        std::string text = Repeat(".", 200);
        text.replace(at, 2 * std::string(p).size(), std::string(p) + p);
        Expect(text, p, mode, 0);
        if (HasFatalFailure()) return;
      }
    }
  }
  // A long separator that ends in a lone lead byte, at every start of the
  // first blocks, twice in a row: its lead byte also ends a block that has
  // no candidate of its own, whose parity is then recovered backwards.
  // Ending in 81 5C 81, the separator makes a candidate late in its own
  // block with the next occurrence's second byte, so that a block whose
  // last byte is the lone lead of an occurrence that started in a block
  // before it is accepted with the masks.
  for (size_t L : {33u, 65u, 100u}) {
    for (const char* end : {"\x81", "\x81\x5C\x81"}) {
      const std::string tail = end;
      const std::string p =
          "\x5C" + std::string(L - 1 - tail.size(), 'q') + tail;
      for (size_t at = 0; at < 130; ++at) {
        std::string text = Repeat(".", at) + p + p + "..";
        Expect(text, p, 0, 0);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_F(KernelRunnerTest, LongFoldingSeparatorsWithLettersLate) {
  // Separators longer than the 32 bytes that the kernels compare from
  // their padded head (and than the 64 of the widest one), letters of both
  // cases everywhere, z and Z among them past 32 and past 64, with bytes
  // 0x20 away from a letter (@ [ ` {) that never fold. The text holds each
  // separator in random case, exactly, and with one late byte wrong, then
  // enough bytes that every candidate is compared by vector.
  const std::string pool =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{-";
  std::mt19937 rng(3737);
  auto lateAt = [&](size_t from, size_t L) {
    return from + rng() % (L - from);
  };
  for (size_t L : {33u, 40u, 63u, 64u, 65u, 97u, 130u}) {
    for (int round = 0; round < 6; ++round) {
      std::string sep(L, ' ');
      for (char& c : sep) c = pool[rng() % pool.size()];
      sep[lateAt(32, L)] = round % 2 == 0 ? 'z' : 'Z';
      if (L > 64) sep[lateAt(64, L)] = round % 2 == 0 ? 'Z' : 'z';
      std::string text = "-" + sep + "-";
      for (int copy = 0; copy < 3; ++copy) {
        std::string folded = sep;
        for (char& c : folded)
          if (std::isalpha(static_cast<unsigned char>(c)) && rng() % 2 != 0)
            c ^= 0x20;
        text += folded + "-";
      }
      // One late byte its case partner (a different byte for the ones that
      // do not fold), or the next byte.
      std::string wrong = sep;
      char& c = wrong[lateAt(32, L)];
      c = std::isalpha(static_cast<unsigned char>(c)) ? c ^ 0x01 : c ^ 0x20;
      text += wrong + std::string(70, '-');
      for (int16_t mode : {int16_t{0}, int16_t{1}}) {
        Expect(text, sep, mode, static_cast<size_t>(round));
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_F(KernelRunnerTest, CandidatesAfterLongQuietLeadRuns) {
  // A run of lead bytes, odd or even, that starts at every place of the
  // first blocks and crosses up to five blocks without a candidate, then
  // a backslash that is a trail exactly when the run is odd. The run
  // starts after a hit (and, for the lone-lead separator, right after its
  // lead byte) or inside a block without candidates.
  struct {
    std::string head;  // before the run, after the ASCII filler
    std::string sep;
    int16_t mode;
  } cases[] = {
      {"\x5C", "\x5C", 0},
      {"", "\x5C", 1},
      {"\x5C\x66\x49", "\x5C\x66\x49", 0},  // verified inner bytes
      {"\x5C\x81", "\x5C\x81", 0},          // ends in a lone lead byte
  };
  for (const auto& c : cases) {
    for (size_t run : {1u, 2u, 64u, 65u, 129u, 192u, 321u, 322u}) {
      for (size_t at = 0; at < 130; ++at) {
        const std::string text = Repeat("a", at) + c.head +
                                 std::string(run, '\x81') + c.sep + "a" +
                                 c.sep + Repeat("a", at % 7);
        Expect(text, c.sep, c.mode, at % 64);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_F(KernelRunnerTest, LeadRunsOnEitherSideOfBlockEdges) {
  // Candidates after lead runs that start and end on either side of block
  // edges: a run starting in the block where the parity was last known
  // and crossing whole blocks, one starting exactly at a block's first
  // byte, and a candidate at a block's first byte after a block that ends
  // in a lead byte. A candidate after no lead byte comes first, or none
  // does (the parity is then recovered backwards over the run).
  const size_t edges[] = {63, 64, 65, 127, 128, 129, 191, 192, 193, 256};
  for (const char* sep : {"\x5C", "\x5C\x66\x49", "\x5C\x81"}) {
    for (bool candidateFirst : {true, false}) {
      for (size_t start : {1u, 62u, 63u, 64u, 65u, 127u, 128u}) {
        for (size_t end : edges) {
          if (end <= start) continue;
          // The run takes bytes [start, end), the separator follows it.
          const std::string head =
              (std::string(candidateFirst ? sep : ".") + Repeat(".", start))
                  .substr(0, start);
          const std::string text =
              head + std::string(end - start, '\x81') + sep + "." + sep + "..";
          for (int16_t mode : {int16_t{0}, int16_t{1}}) {
            Expect(text, sep, mode, start % 5);
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

TEST_F(KernelRunnerTest, OneHitAfterQuietBlocksAtEveryPlace) {
  // Candidate-free blocks are skipped in pairs: a lone hit at every place
  // of the first blocks, with no boundary test and with one, near the
  // text's end and far from it; a lone lead byte and a separator that
  // overlaps itself too.
  for (const char* sep : {"#", "#,", "\x5C",
                          "\x5C"
                          "a",
                          "\x81", ",,"}) {
    for (size_t at = 0; at + 2 <= 420; ++at) {
      std::string text = Repeat(".", 420);
      text.replace(at, std::string(sep).size(), sep);
      Expect(text.substr(0, std::min<size_t>(420, at + 70)), sep, 0, 0);
      if (HasFatalFailure()) return;
      if (at < 200) Expect(text, sep, 0, 0);
      if (HasFatalFailure()) return;
    }
  }
}

TEST_F(KernelRunnerTest, KeepsTheKernelChosenAtItsStart) {
  // A scan started under one kernel ends under it, whatever is selected
  // in between, and the next scan takes the new choice.
  const std::string source = HexBytes("61 2C 61 2C 61 2C 61");
  const auto* text = reinterpret_cast<const unsigned char*>(source.data());
  const auto* sep = reinterpret_cast<const unsigned char*>(",");
  for (const ScanKernel& kernel : kScanKernels) {
    if (!kernel.supported()) continue;
    ASSERT_TRUE(SelectSearchKernel(kernel.id));
    SeparatorScan scan;
    ASSERT_TRUE(StartSeparatorScan(&scan, SeparatorRule{true, false, false},
                                   text, 7, sep, 1));
    EXPECT_EQ(scan.functions, kernel.functions);
    uint32_t hit;
    ASSERT_TRUE(NextOccurrence(&scan, &hit));
    EXPECT_EQ(hit, 1u);
    ASSERT_TRUE(SelectSearchKernel(SearchKernelScalar));
    std::vector<uint32_t> rest;
    while (NextOccurrence(&scan, &hit)) rest.push_back(hit);
    EXPECT_EQ(rest, (std::vector<uint32_t>{3, 5}));
    EXPECT_FALSE(NextOccurrence(&scan, &hit));
    EXPECT_EQ(ActiveSearchKernel(), SearchKernelScalar);
  }
  SelectSearchKernel(SearchKernelAuto);
}

TEST(KernelSelection, ForcesSupportedKernelsAndReturnsToTheBest) {
  ASSERT_TRUE(SelectSearchKernel(SearchKernelAuto));
  const int best = ActiveSearchKernel();
  EXPECT_TRUE(SearchKernelSupported(best));
  for (const ScanKernel& kernel : kScanKernels) {
    EXPECT_EQ(&kernel - kScanKernels, kernel.id);  // indexed by id
    if (SearchKernelSupported(kernel.id)) {
      EXPECT_TRUE(SelectSearchKernel(kernel.id));
      EXPECT_EQ(ActiveSearchKernel(), kernel.id);
      EXPECT_GE(best, kernel.id);  // the best is the widest supported
    } else {
      SelectSearchKernel(SearchKernelScalar);
      EXPECT_FALSE(SelectSearchKernel(kernel.id));
      EXPECT_EQ(ActiveSearchKernel(), SearchKernelScalar);  // unchanged
    }
  }
  EXPECT_FALSE(SelectSearchKernel(7));
  EXPECT_FALSE(SelectSearchKernel(-2));
  ASSERT_TRUE(SelectSearchKernel(SearchKernelAuto));
  EXPECT_EQ(ActiveSearchKernel(), best);
}

// The register state a described processor reports, and how often the
// choice asked for it.
uint32_t gDescribedState = 0;
int gStateReads = 0;

uint32_t DescribedState() {
  ++gStateReads;
  return gDescribedState;
}

TEST(KernelSelection, ChoosesTheWidestKernelTheFeatureBitsAllow) {
  constexpr uint32_t kAvxEcx = kCpuidOsxsave | kCpuidAvx | kCpuidPopcnt;
  constexpr uint32_t kBothStates = kStateXmm | kStateYmm;
  constexpr uint32_t kAvx2Ebx = kCpuidAvx2 | kCpuidBmi1;
  constexpr uint32_t k512Ebx = kCpuidAvx2 | kCpuidBmi1 | kCpuidBmi2 |
                               kCpuidAvx512F | kCpuidAvx512Bw | kCpuidAvx512Vl;
  constexpr uint32_t k512Ecx = kCpuidAvx512Vbmi | kCpuidAvx512Vbmi2;
  constexpr uint32_t k512States =
      kBothStates | kStateOpmask | kStateZmmHi256 | kStateHi16Zmm;
  // Only 64-bit x86 builds outside Windows carry the AVX-512 kernel.
#if VOK_CARRIES_AVX512
  constexpr int kAvx512 = SearchKernelAvx512;
#else
  constexpr int kAvx512 = SearchKernelAvx2;
#endif
  const struct {
    const char* processor;
    CpuidWords words;
    uint32_t state;
    int kernel;
  } cases[] = {
      {"AVX-512 with VBMI2",
       {kAvxEcx, kCpuidSse2, k512Ebx, k512Ecx},
       k512States,
       kAvx512},
      {"AVX-512 without the operating system's 512-bit state",
       {kAvxEcx, kCpuidSse2, k512Ebx, k512Ecx},
       kBothStates,
       SearchKernelAvx2},
      {"AVX-512 without the mask registers' state",
       {kAvxEcx, kCpuidSse2, k512Ebx, k512Ecx},
       k512States & ~kStateOpmask,
       SearchKernelAvx2},
      {"AVX-512 without the upper halves of zmm0-15 saved",
       {kAvxEcx, kCpuidSse2, k512Ebx, k512Ecx},
       k512States & ~kStateZmmHi256,
       SearchKernelAvx2},
      {"AVX-512 without zmm16-31 saved",
       {kAvxEcx, kCpuidSse2, k512Ebx, k512Ecx},
       k512States & ~kStateHi16Zmm,
       SearchKernelAvx2},
      {"AVX-512 without YMM state",
       {kAvxEcx, kCpuidSse2, k512Ebx, k512Ecx},
       k512States & ~kStateYmm,
       SearchKernelSse2},
      {"AVX-512 BW without VBMI2",
       {kAvxEcx, kCpuidSse2, k512Ebx, kCpuidAvx512Vbmi},
       k512States,
       SearchKernelAvx2},
      {"AVX-512 VBMI2 without VBMI",
       {kAvxEcx, kCpuidSse2, k512Ebx, kCpuidAvx512Vbmi2},
       k512States,
       SearchKernelAvx2},
      {"AVX-512 F without BW",
       {kAvxEcx, kCpuidSse2, k512Ebx & ~kCpuidAvx512Bw, k512Ecx},
       k512States,
       SearchKernelAvx2},
      {"AVX-512 without VL",
       {kAvxEcx, kCpuidSse2, k512Ebx & ~kCpuidAvx512Vl, k512Ecx},
       k512States,
       SearchKernelAvx2},
      {"AVX-512 without BMI1",
       {kAvxEcx, kCpuidSse2, k512Ebx & ~kCpuidBmi1, k512Ecx},
       k512States,
       SearchKernelSse2},
      {"AVX-512 without BMI2",
       {kAvxEcx, kCpuidSse2, k512Ebx & ~kCpuidBmi2, k512Ecx},
       k512States,
       SearchKernelAvx2},
      {"AVX-512 BW without F",
       {kAvxEcx, kCpuidSse2, k512Ebx & ~kCpuidAvx512F, k512Ecx},
       k512States,
       SearchKernelAvx2},
      {"AVX-512 without OSXSAVE",
       {kAvxEcx & ~kCpuidOsxsave, kCpuidSse2, k512Ebx, k512Ecx},
       k512States,
       SearchKernelSse2},
      {"AVX2",
       {kAvxEcx, kCpuidSse2, kAvx2Ebx, 0},
       kBothStates,
       SearchKernelAvx2},
      {"AVX2 without BMI1",
       {kAvxEcx, kCpuidSse2, kCpuidAvx2, 0},
       kBothStates,
       SearchKernelSse2},
      {"no AVX2 in leaf 7, or no leaf 7",
       {kAvxEcx, kCpuidSse2, 0, 0},
       kBothStates,
       SearchKernelSse2},
      {"no POPCNT",
       {kAvxEcx & ~kCpuidPopcnt, kCpuidSse2, kAvx2Ebx, 0},
       kBothStates,
       SearchKernelSse2},
      {"no AVX",
       {kAvxEcx & ~kCpuidAvx, kCpuidSse2, kAvx2Ebx, 0},
       kBothStates,
       SearchKernelSse2},
      {"no OSXSAVE",
       {kAvxEcx & ~kCpuidOsxsave, kCpuidSse2, kAvx2Ebx, 0},
       kBothStates,
       SearchKernelSse2},
      {"YMM state not saved",
       {kAvxEcx, kCpuidSse2, kAvx2Ebx, 0},
       kStateXmm,
       SearchKernelSse2},
      {"XMM state not saved",
       {kAvxEcx, kCpuidSse2, kAvx2Ebx, 0},
       kStateYmm,
       SearchKernelSse2},
      {"SSE only", {0, kCpuidSse2 >> 1, 0, 0}, 0, SearchKernelScalar},
      {"no cpuid", {0, 0, 0, 0}, 0, SearchKernelScalar},
  };
  for (const auto& c : cases) {
    gDescribedState = c.state;
    gStateReads = 0;
    EXPECT_EQ(FastestKernelFor(c.words, DescribedState), c.kernel)
        << c.processor;
    // Without OSXSAVE, xgetbv is an invalid instruction.
    if ((c.words.leaf1Ecx & kCpuidOsxsave) == 0) {
      EXPECT_EQ(gStateReads, 0) << c.processor;
    }
  }
}

}  // namespace
