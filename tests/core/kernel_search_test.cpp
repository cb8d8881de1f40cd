// Each vector kernel against the scalar search: every start of texts over
// folding and byte-class traps, shifted through every offset inside
// exact-size blocks, with what the kernel reports past its match checked
// against the bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sjis/find_candidate.h"
#include "sjis/sjis_chars.h"
#include "sjis/skip_table.h"
#include "tests/support/search_kernels.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VOK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VOK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VOK_POISON(p, n) ((void)(p), (void)(n))
#define VOK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// The text at `offset` inside a heap block that ends where the text ends;
// the bytes before it are poisoned under AddressSanitizer (whole 8-byte
// granules), so reads outside the text are caught on both sides.
class ExactBlock {
 public:
  ExactBlock(const std::string& bytes, size_t offset)
      : block_(std::make_unique<unsigned char[]>(offset + bytes.size())),
        offset_(offset) {
    if (!bytes.empty()) std::memcpy(text(), bytes.data(), bytes.size());
    VOK_POISON(block_.get(), offset_);
  }
  ~ExactBlock() { VOK_UNPOISON(block_.get(), offset_); }
  ExactBlock(const ExactBlock&) = delete;
  ExactBlock& operator=(const ExactBlock&) = delete;
  unsigned char* text() { return block_.get() + offset_; }

 private:
  std::unique_ptr<unsigned char[]> block_;
  size_t offset_;
};

bool Same(unsigned char a, unsigned char b, bool folded) {
  return folded ? AsciiUpper(a) == AsciiUpper(b) : a == b;
}

bool MatchesAt(const unsigned char* t, uint32_t at, const std::string& p,
               bool folded) {
  for (size_t j = 0; j < p.size(); ++j)
    if (!Same(t[at + j], static_cast<unsigned char>(p[j]), folded))
      return false;
  return true;
}

// Every start of one text against the scalar search, and the kernel's
// report past its match: no start beyond the text's last, every match
// reported, and only starts whose first and last bytes match.
void CheckEveryStart(const TestKernel& kernel, const std::string& source,
                     const std::string& pattern, size_t offset) {
  ExactBlock block(source, offset);
  const unsigned char* t = block.text();
  const auto n = static_cast<uint32_t>(source.size());
  const auto* P = reinterpret_cast<const unsigned char*>(pattern.data());
  const auto L = static_cast<uint32_t>(pattern.size());
  for (bool folded : {false, true}) {
    if (folded) {
      BuildFoldedSkipTable(P, L);
    } else {
      BuildSkipTable(P, L);
    }
    CandidateNeedle needle;
    PrepareNeedle(&needle, P, L, folded);
    for (uint32_t from = 0; from <= n; ++from) {
      CandidateRest rest{0xDEAD, 0xBEEF};
      CandidateRest unused;
      const uint32_t got = kernel.find(&needle, t, n, from, &rest);
      const uint32_t want = FindCandidateScalar(&needle, t, n, from, &unused);
      const auto where = [&] {
        return ::testing::Message()
               << kernel.name << " folded " << folded << " from " << from
               << " offset " << offset << " n " << n << " L " << L;
      };
      ASSERT_EQ(got, want) << where();
      if (got == n) {
        ASSERT_EQ(rest.bits, 0u) << where();
        ASSERT_EQ(rest.span, 0u) << where();
        continue;
      }
      ASSERT_LE(rest.span, 32u) << where();
      ASSERT_LE(got + rest.span, n - L) << where();
      if (rest.span < 32) {
        ASSERT_EQ(rest.bits >> rest.span, 0u) << where();
      }
      for (uint32_t k = 0; k < rest.span; ++k) {
        const uint32_t start = got + 1 + k;
        const bool reported = ((rest.bits >> k) & 1) != 0;
        if (MatchesAt(t, start, pattern, folded)) {
          ASSERT_TRUE(reported) << where() << " start " << start;
        }
        if (reported) {
          ASSERT_TRUE(Same(t[start], P[0], folded) &&
                      Same(t[start + L - 1], P[L - 1], folded))
              << where() << " start " << start;
        }
      }
    }
  }
}

// Bytes that OR 0x20 would join with another (5C and 7C, 5B and 7B, 40
// and 60, 81 and A1), letters of both cases, lead, katakana and non-trail
// bytes. Half the draws come from a few of them, so that longer patterns
// still occur.
std::string RandomText(std::mt19937& rng, size_t length) {
  static const std::string kAlphabet = "\x81\x95\x5C[|aA\xB1\xFD,{@`\xA1\xB5";
  static const std::string kDense = "aA\x5C|";
  std::string s(length, ' ');
  for (char& c : s)
    c = rng() % 2 == 0 ? kDense[rng() % kDense.size()]
                       : kAlphabet[rng() % kAlphabet.size()];
  return s;
}

std::vector<size_t> Lengths() {
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 70; ++n) lengths.push_back(n);
  for (size_t n : {95u, 96u, 97u, 127u, 128u, 129u}) lengths.push_back(n);
  return lengths;
}

class KernelSearchTest : public ::testing::TestWithParam<TestKernel> {
 protected:
  void SetUp() override { VOK_SKIP_UNLESS_KERNEL_RUNS(GetParam().id); }
};

TEST_P(KernelSearchTest, AgreesWithScalarAtEveryStartAndOffset) {
  std::mt19937 rng(2024);
  for (size_t length : Lengths()) {
    const std::string text = RandomText(rng, length);
    std::vector<std::string> patterns;
    for (int i = 0; i < 2; ++i) patterns.push_back(RandomText(rng, 1 + i));
    // Cut from the text, so that they occur, some longer than a vector.
    for (size_t L : {1u, 2u, 3u, 5u, 17u, 33u}) {
      if (L <= length)
        patterns.push_back(text.substr(rng() % (length - L + 1), L));
    }
    for (const std::string& pattern : patterns) {
      for (size_t offset = 0; offset < 32; ++offset) {
        CheckEveryStart(GetParam(), text, pattern, offset);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST_P(KernelSearchTest, EdgesOfTheVectorBlocks) {
  struct {
    size_t length;
    size_t at;  // where the pattern is written
    const char* pattern;
  } cases[] = {
      {16, 15, "a"},
      {17, 16, "a"},
      {32, 31, "a"},
      {33, 32, "a"},
      {64, 63, "a"},
      {65, 0, "a"},
      {31, 29, "ab"},
      {32, 30, "ab"},
      {33, 31, "ab"},
      {47, 30, "ab"},
      {48, 0, "abc"},
      {48, 45, "abc"},
      {40, 0,
       "a"
       "bcdefghijklmnopqrstuvwxyz0123456789"},
      {50, 14,
       "a"
       "bcdefghijklmnopqrstuvwxyz0123456789"},
  };
  for (const auto& c : cases) {
    std::string text(c.length, '.');
    text.replace(c.at, std::strlen(c.pattern), c.pattern);
    for (size_t offset : {0u, 1u, 15u, 16u, 31u})
      CheckEveryStart(GetParam(), text, c.pattern, offset);
  }
}

TEST_P(KernelSearchTest, FoldsOnlyLetters) {
  CandidateNeedle needle;
  CandidateRest rest;
  struct {
    const char* text;
    const char* pattern;
    bool folded;
    uint32_t want;  // offset, or the text's length for none
  } cases[] = {
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx|", "\x5C", true, 39},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx{", "[", true, 39},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx`", "@", true, 39},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxA", "a", true, 38},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxA", "a", false, 39},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\x5C"
       "AB|",
       "\x5C"
       "ab|",
       true, 35},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx|AB\x5C",
       "\x5C"
       "ab\x5C",
       true, 39},
  };
  for (const auto& c : cases) {
    const auto* P = reinterpret_cast<const unsigned char*>(c.pattern);
    const auto L = static_cast<uint32_t>(std::strlen(c.pattern));
    const std::string source = c.text;
    ExactBlock block(source, 0);
    const auto n = static_cast<uint32_t>(source.size());
    PrepareNeedle(&needle, P, L, c.folded);
    EXPECT_EQ(GetParam().find(&needle, block.text(), n, 0, &rest), c.want)
        << c.text << " / " << c.pattern;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KernelSearchTest,
                         ::testing::ValuesIn(kVectorKernels), KernelName);

TEST(KernelSelection, ForcesSupportedKernelsAndReturnsToTheBest) {
  ASSERT_TRUE(SelectSearchKernel(SearchKernelAuto));
  const int best = ActiveSearchKernel();
  EXPECT_TRUE(SearchKernelSupported(best));
  for (int kernel : {SearchKernelScalar, SearchKernelSse2, SearchKernelAvx2}) {
    if (SearchKernelSupported(kernel)) {
      EXPECT_TRUE(SelectSearchKernel(kernel));
      EXPECT_EQ(ActiveSearchKernel(), kernel);
      EXPECT_GE(best, kernel);  // the best is the widest supported
    } else {
      SelectSearchKernel(SearchKernelScalar);
      EXPECT_FALSE(SelectSearchKernel(kernel));
      EXPECT_EQ(ActiveSearchKernel(), SearchKernelScalar);  // unchanged
    }
  }
  EXPECT_FALSE(SelectSearchKernel(7));
  ASSERT_TRUE(SelectSearchKernel(SearchKernelAuto));
  EXPECT_EQ(ActiveSearchKernel(), best);
}

}  // namespace
