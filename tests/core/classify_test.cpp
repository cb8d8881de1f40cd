// Byte classes, upper-casing, boundary stepping and separator kinds.
#include <gtest/gtest.h>

#include "sjis/sep_kind.h"
#include "sjis/sjis_chars.h"
#include "tests/support/fixture.h"

namespace {

struct KindCase {
  const char* hex;
  int classifying;  // kind under mode 0
  int fast;         // kind under any other mode
};

// Rows marked "boundary" begin with a possible trail byte, so they match
// only on character boundaries whatever else they hold; rows marked
// "verified" fold letters and hold a double-byte character whose trail is
// a letter, so every hit is verified.
const KindCase kKinds[] = {
    {"2C", 0, 0},          {"09", 0, 0},       {"0D 0A", 0, 0},
    {"40", 1, 1},          {"5C", 1, 1},       {"7C", 1, 1},
    {"5F", 1, 1},          {"B1", 1, 1},       {"40 40", 1, 1},  // boundary
    {"5C 5C", 1, 1},       {"7C 7C", 1, 1},    {"B1 B2", 1, 1},  // boundary
    {"3A 3A", 0, 0},       {"81 41", 1, 1},    {"81", 1, 1},
    {"2C 61", 2, 0},       {"31 61", 2, 0},    {"81 41 61", 5, 1},  // verified
    {"2C 81 41 61", 5, 0},                                          // verified
    {"41 4E 44", 3, 1},    {"61", 3, 1},       {"41 62", 3, 1},
    {"61 6E 64 20", 4, 1}, {"61 2D 62", 4, 1}, {"41 81 40", 4, 1},
    {"41 81", 4, 1},       {"41 82 61", 5, 1}, {"41 81 41", 5, 1},  // verified
    {"61 83 41", 5, 1},                                             // verified
    {"78 82 61", 5, 1},    {"82 61", 1, 1},    {"7F", 0, 0},
    {"FD", 0, 0},          {"FF", 0, 0},       {"FD 61", 2, 0},
};

TEST(ClassifySeparator, KindsUnderBothRules) {
  for (const KindCase& c : kKinds) {
    const std::string p = HexBytes(c.hex);
    const auto* bytes = reinterpret_cast<const unsigned char*>(p.data());
    const auto L = static_cast<uint32_t>(p.size());
    EXPECT_EQ(ClassifySeparator(bytes, L, 0), c.classifying) << c.hex;
    for (int16_t mode : {int16_t{1}, int16_t{2}, int16_t{-1}})
      EXPECT_EQ(ClassifySeparator(bytes, L, mode), c.fast) << c.hex;
  }
}

TEST(ClassifySeparator, LooksNoFurtherThanItsLength) {
  // 41 81 followed in memory by a trail byte is still a lone lead at the
  // end of the separator.
  const unsigned char bytes[] = {0x41, 0x81, 0x61};
  EXPECT_EQ(ClassifySeparator(bytes, 2, 0), SepFoldLead);
}

TEST(UpperAsciiSjis, LeavesDoubleByteCharactersAlone) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"81 61 61", "81 61 41"},  // the first 61 is a trail byte
      {"81 20 61", "81 20 41"},  // the lead byte stands alone
      {"B1 61", "B1 41"},        // half-width katakana is one byte
      {"61 7A 5B 40 60 7B", "41 5A 5B 40 60 7B"},
      {"61 81", "41 81"},  // a lead byte at the end stays
      {"95 5C 61 9F 7A", "95 5C 41 9F 7A"},
  };
  for (const auto& c : cases) {
    std::string buf = HexBytes(c.in);
    UpperAsciiSjis(reinterpret_cast<unsigned char*>(buf.data()),
                   static_cast<uint32_t>(buf.size()));
    EXPECT_EQ(Show(buf), Show(HexBytes(c.out))) << c.in;
  }
}

TEST(AdvanceToBoundary, StopsOnOrJustAfterTheTarget) {
  const std::string s = HexBytes("81 40 40 B1 95 5C 81");
  const auto* t = reinterpret_cast<const unsigned char*>(s.data());
  const auto n = static_cast<uint32_t>(s.size());
  EXPECT_EQ(AdvanceToBoundary(t, n, 0, 1), 2u);  // trail of 81 40
  EXPECT_EQ(AdvanceToBoundary(t, n, 0, 2), 2u);
  EXPECT_EQ(AdvanceToBoundary(t, n, 0, 3), 3u);  // katakana is one byte
  EXPECT_EQ(AdvanceToBoundary(t, n, 3, 5), 6u);  // trail 5C of 95 5C
  EXPECT_EQ(AdvanceToBoundary(t, n, 0, 6), 6u);  // a lone lead at the end
  EXPECT_EQ(AdvanceToBoundary(t, n, 4, 4), 4u);  // never moves back
  EXPECT_EQ(CharLen(t, n, 6), 1u);
  EXPECT_EQ(CharLen(t, n, 0), 2u);
}

}  // namespace
