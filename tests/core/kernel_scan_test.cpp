// The separator scan with each search kernel forced, against the scan with
// the scalar kernel and against the naive model: texts over trap bytes in
// exact-size blocks at every alignment, dense and adversarial texts, and
// kernels switched between scans.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sjis/find_candidate.h"
#include "sjis/separator_scan.h"
#include "tests/support/fixture.h"
#include "tests/support/naive_model.h"
#include "tests/support/search_kernels.h"

namespace {

const unsigned char* Bytes(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// All accepted occurrences with `kernel` forced, the source at `offset`
// inside a block that ends where the source ends.
std::vector<uint32_t> ScanWith(int kernel, const std::string& source,
                               const std::string& sep, int16_t mode,
                               size_t offset) {
  EXPECT_TRUE(SelectSearchKernel(kernel));
  auto block = std::make_unique<unsigned char[]>(offset + source.size());
  unsigned char* text = block.get() + offset;
  if (!source.empty()) std::memcpy(text, source.data(), source.size());
  const auto L = static_cast<uint32_t>(sep.size());
  const SepKind kind = ClassifySeparator(Bytes(sep), L, mode);
  SeparatorScan scan;
  std::vector<uint32_t> hits;
  if (!StartSeparatorScan(&scan, kind, text,
                          static_cast<uint32_t>(source.size()), Bytes(sep), L,
                          false))
    return {UINT32_MAX};
  uint32_t hit;
  while (NextOccurrence(&scan, &hit)) hits.push_back(hit);
  return hits;
}

class KernelScanTest : public LibraryTest,
                       public ::testing::WithParamInterface<TestKernel> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    VOK_SKIP_UNLESS_KERNEL_RUNS(GetParam().id);
  }
  void TearDown() override {
    SelectSearchKernel(SearchKernelAuto);
    LibraryTest::TearDown();
  }

  // The forced kernel's scan against the scalar kernel's and the model's.
  void Compare(const std::string& source, const std::string& sep, int16_t mode,
               size_t offset) {
    const auto got = ScanWith(GetParam().id, source, sep, mode, offset);
    const auto scalar = ScanWith(SearchKernelScalar, source, sep, mode, 0);
    const auto model = model::Occurrences(source, sep, mode);
    ASSERT_EQ(got, scalar) << "source " << Show(source) << " sep " << Show(sep)
                           << " mode " << mode << " offset " << offset;
    ASSERT_EQ(scalar, std::vector<uint32_t>(model.begin(), model.end()))
        << "source " << Show(source) << " sep " << Show(sep) << " mode "
        << mode;
  }
};

TEST_P(KernelScanTest, AgreesOnTrapAlphabetsAtEveryAlignment) {
  const std::string alphabet =
      HexBytes("81 95 5C 5B 7C 61 41 B1 FD 2C 40 E0 FC 62 42");
  std::mt19937 rng(4242);
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 70; ++n) lengths.push_back(n);
  for (size_t n : {95u, 96u, 97u, 127u, 128u, 129u, 200u}) lengths.push_back(n);
  for (size_t length : lengths) {
    for (int round = 0; round < 40; ++round) {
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
        Compare(source, sep, mode, static_cast<size_t>(rng() % 32));
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_P(KernelScanTest, AgreesOnDenseAndAdversarialTexts) {
  const auto repeat = [](const std::string& unit, size_t total) {
    std::string s;
    while (s.size() < total) s += unit;
    s.resize(total);
    return s;
  };
  struct {
    std::string unit;  // repeated to the length
    std::string sep;
  } cases[] = {
      {",", ","},
      {"\x5C", "\x5C"},
      {"\x81", "\x81"},
      {"\x81\x5C", "\x5C"},  // every candidate a trail byte
      {std::string(31, '\x81') + "\x5C", "\x5C"},
      {std::string(33, '\x81') + "\x5C", "\x5C"},
      {"aA", "a"},
      {"aA", "aa"},  // overlapping candidates
      {"aaa", "aa"},
      {"x,", "x,"},
      {"\x82\x61", "a"},  // a letter as a trail byte
      {"a\x82\x61", "A\x82\x61"},
      {"a\x81\x61", "A\x81\x41"},  // verified kind, never equal
      {"\x81\x40\x40", "\x40\x40"},
  };
  for (const auto& c : cases) {
    for (size_t length : {1u, 31u, 32u, 33u, 64u, 100u, 257u}) {
      for (size_t offset : {0u, 1u, 7u}) {
        Compare(repeat(c.unit, length), c.sep, 0, offset);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_P(KernelScanTest, KeepsTheKernelChosenAtItsStart) {
  // A scan started under one kernel ends under it, whatever is selected
  // in between, and the next scan takes the new choice.
  const std::string source = HexBytes("61 2C 61 2C 61 2C 61");
  const std::string sep = ",";
  ASSERT_TRUE(SelectSearchKernel(GetParam().id));
  SeparatorScan scan;
  ASSERT_TRUE(StartSeparatorScan(&scan, SepPlain, Bytes(source),
                                 static_cast<uint32_t>(source.size()),
                                 Bytes(sep), 1, false));
  uint32_t hit;
  ASSERT_TRUE(NextOccurrence(&scan, &hit));
  EXPECT_EQ(hit, 1u);
  ASSERT_TRUE(SelectSearchKernel(SearchKernelScalar));
  std::vector<uint32_t> rest;
  while (NextOccurrence(&scan, &hit)) rest.push_back(hit);
  EXPECT_EQ(rest, (std::vector<uint32_t>{3, 5}));
  EXPECT_EQ(ActiveSearchKernel(), SearchKernelScalar);
}

TEST_P(KernelScanTest, YieldsNothingMoreAfterTheEnd) {
  ASSERT_TRUE(SelectSearchKernel(GetParam().id));
  const std::string source = "a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a,a";
  for (const std::string sep : {",", "a,"}) {
    // Exact size, so that a search past the end is caught.
    auto block = std::make_unique<unsigned char[]>(source.size());
    std::memcpy(block.get(), source.data(), source.size());
    const auto L = static_cast<uint32_t>(sep.size());
    SeparatorScan scan;
    ASSERT_TRUE(StartSeparatorScan(
        &scan, ClassifySeparator(Bytes(sep), L, 0), block.get(),
        static_cast<uint32_t>(source.size()), Bytes(sep), L, false));
    uint32_t hit;
    int hits = 0;
    while (NextOccurrence(&scan, &hit)) ++hits;
    EXPECT_EQ(hits, 22);
    EXPECT_FALSE(NextOccurrence(&scan, &hit));
    EXPECT_FALSE(NextOccurrence(&scan, &hit));
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelScanTest,
                         ::testing::Values(kScalarKernel, kVectorKernels[0],
                                           kVectorKernels[1]),
                         KernelName);

}  // namespace
