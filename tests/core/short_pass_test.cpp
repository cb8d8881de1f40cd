// Short texts with a one-byte separator take one pass over their bytes
// instead of the block scan: every length around the limit, every kind of
// one-byte separator in every mode, hits at both ends and beside lead
// bytes, held against the naive model through the methods, with the
// vector form of the pass (the default kernel) and the word form (the
// scalar kernel forced).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sjis/scan_kernels.h"
#include "sjis/short_scan.h"
#include "tests/oracle/naive_model.h"
#include "tests/support/fixture.h"

namespace {

class ShortPassTest : public LibraryTest {
 protected:
  int32_t Count(int32_t mode, const std::string& source,
                const std::string& sep) {
    vok_StrCheckType(mode);
    return vok_CountFields(S(source), S(sep));
  }
  std::string Field(int32_t mode, const std::string& source,
                    const std::string& sep, int32_t number) {
    vok_StrCheckType(mode);
    HostString result = vok_NthField(S(source), S(sep), number);
    return result == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(result->buffer + 1),
                             static_cast<size_t>(result->length));
  }
  void ExpectTheModelsFields();
};

// One-byte separators of every kind: plain (never a trail byte), exact on
// boundaries (a trail byte that is not a letter), folded letters, lone
// lead bytes at both ends of both lead ranges, a half-width katakana.
const unsigned char kSeparators[] = {',', '\t', 0x7F, 0xFD, '\\',
                                     '|', '@',  0x80, 0xA0, 'a',
                                     'Z', 0x81, 0x9F, 0xE0, 0xFC};

// Texts of n bytes over the separator, its other case, lead bytes that
// pair with it, and plain bytes; the separator at both ends when `ends`.
std::string Text(std::mt19937* random, uint32_t n, unsigned char sep,
                 bool ends) {
  const unsigned char pool[] = {
      sep,  sep,  static_cast<unsigned char>(sep ^ 0x20),
      0x95, 0x81, 0xE0,
      0xFC, 'x',  0x20,
      0xA0, '\\'};
  std::string text(n, 'x');
  for (char& c : text) c = static_cast<char>(pool[(*random)() % sizeof(pool)]);
  if (ends && n > 0) text.front() = text.back() = static_cast<char>(sep);
  return text;
}

// Every count and field of random texts against the naive model.
void ShortPassTest::ExpectTheModelsFields() {
  std::mt19937 random(23);
  std::vector<uint32_t> lengths = {1, 2, 3, 4, 5, 15, 16, 17, 31, 32, 33};
  for (uint32_t n = kShortTextLimit - 3; n <= kShortTextLimit + 3; ++n)
    lengths.push_back(n);
  for (const unsigned char b : kSeparators) {
    const std::string sep(1, static_cast<char>(b));
    for (const int32_t mode : {0, 1, 2}) {
      for (const uint32_t n : lengths) {
        for (int round = 0; round < 6; ++round) {
          const std::string source = Text(&random, n, b, round % 2 == 0);
          const std::vector<std::string> fields =
              model::Fields(source, sep, mode);
          SCOPED_TRACE(testing::Message() << "sep " << Show(sep) << " mode "
                                          << mode << " text " << Show(source));
          ASSERT_EQ(Count(mode, source, sep),
                    static_cast<int32_t>(fields.size()));
          ASSERT_EQ(vok_StrError(), 0);
          for (size_t k = 1; k <= fields.size() + 1; ++k) {
            const std::string want = k <= fields.size() ? fields[k - 1] : "";
            ASSERT_EQ(Show(Field(mode, source, sep, static_cast<int32_t>(k))),
                      Show(want))
                << "field " << k;
            ASSERT_EQ(vok_StrError(), 0);
          }
        }
      }
    }
  }
}

TEST_F(ShortPassTest, CountsAndFieldsMatchTheModelAroundTheLimit) {
  for (const int kernel : {int{SearchKernelAuto}, int{SearchKernelScalar}}) {
    SCOPED_TRACE(testing::Message() << "kernel " << kernel);
    ASSERT_TRUE(SelectSearchKernel(kernel));
    ExpectTheModelsFields();
    if (HasFatalFailure()) break;
  }
  ASSERT_TRUE(SelectSearchKernel(SearchKernelAuto));
}

// Pairs decide: a separator byte that is the second byte of a character
// never matches, a lone lead byte separator restarts the walk after it.
TEST_F(ShortPassTest, LeadBytesPairWithTheNextByte) {
  struct Case {
    int32_t mode;
    std::string source;
    std::string sep;
    int32_t count;
  };
  const Case cases[] = {
      {0, HexBytes("95 5C 5C"), "\\", 2},
      {0, HexBytes("5C 95 5C"), "\\", 2},
      {1, HexBytes("81 81 81"), HexBytes("81"), 4},
      {0, HexBytes("82 81 81"), HexBytes("81"), 2},
      {0, HexBytes("83 61 61 41"), "a", 3},
      {1, HexBytes("83 61 61 41"), "a", 2},
      {0, HexBytes("95 2C 2C"), ",", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.source));
    EXPECT_EQ(Count(c.mode, c.source, c.sep), c.count);
  }
}

}  // namespace
