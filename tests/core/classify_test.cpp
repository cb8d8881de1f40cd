// Byte classes, upper-casing, boundary stepping and separator rules.
#include <gtest/gtest.h>

#include "sjis/separator_rule.h"
#include "sjis/sjis_chars.h"
#include "tests/support/fixture.h"

namespace {

// The rule as three letters: A (anywhere) or B (boundaries), F (folds) or
// E (exact), V (verified) or - .
std::string Letters(SeparatorRule r) {
  return std::string(r.anywhere ? "A" : "B") + (r.folds ? "F" : "E") +
         (r.verified ? "V" : "-");
}

struct RuleCase {
  const char* hex;
  const char* folding;  // the rule with letters folded
  const char* exact;    // and with every byte exact
};

// Rows whose first byte may be a trail byte match only on character
// boundaries whatever else they hold; when folding, a lead byte or a folded
// letter also asks for boundaries (the scan checks them only where the first
// byte may be a trail byte); rows that fold letters and hold a double-byte
// character whose trail is a letter have every hit verified.
const RuleCase kRules[] = {
    {"2C", "AE-", "AE-"},          {"09", "AE-", "AE-"},
    {"0D 0A", "AE-", "AE-"},       {"40", "BE-", "BE-"},
    {"5C", "BE-", "BE-"},          {"7C", "BE-", "BE-"},
    {"5F", "BE-", "BE-"},          {"B1", "BE-", "BE-"},
    {"40 40", "BE-", "BE-"},       {"5C 5C", "BE-", "BE-"},
    {"7C 7C", "BE-", "BE-"},       {"B1 B2", "BE-", "BE-"},
    {"3A 3A", "AE-", "AE-"},       {"81 41", "BE-", "BE-"},
    {"81", "BE-", "BE-"},          {"2C 61", "BF-", "AE-"},
    {"31 61", "BF-", "AE-"},       {"81 41 61", "BFV", "BE-"},
    {"2C 81 41 61", "BFV", "AE-"}, {"41 4E 44", "BF-", "BE-"},
    {"61", "BF-", "BE-"},          {"41 62", "BF-", "BE-"},
    {"61 6E 64 20", "BF-", "BE-"}, {"61 2D 62", "BF-", "BE-"},
    {"41 81 40", "BF-", "BE-"},    {"41 81", "BF-", "BE-"},
    {"41 82 61", "BFV", "BE-"},    {"41 81 41", "BFV", "BE-"},
    {"61 83 41", "BFV", "BE-"},    {"78 82 61", "BFV", "BE-"},
    {"82 61", "BE-", "BE-"},       {"7F", "AE-", "AE-"},
    {"FD", "AE-", "AE-"},          {"FF", "AE-", "AE-"},
    {"FD 61", "BF-", "AE-"},       {"2C 81 40", "BE-", "AE-"},
};

TEST(ClassifySeparator, RulesFoldingAndExact) {
  for (const RuleCase& c : kRules) {
    const std::string p = HexBytes(c.hex);
    const auto* bytes = reinterpret_cast<const unsigned char*>(p.data());
    const auto L = static_cast<uint32_t>(p.size());
    EXPECT_EQ(Letters(ClassifySeparator(bytes, L, true)), c.folding) << c.hex;
    EXPECT_EQ(Letters(ClassifySeparator(bytes, L, false)), c.exact) << c.hex;
  }
}

TEST(ClassifySeparator, LooksNoFurtherThanItsLength) {
  // 41 81 followed in memory by a trail letter is still a lone lead at the
  // end of the separator, not a character to verify.
  const unsigned char bytes[] = {0x41, 0x81, 0x61};
  EXPECT_EQ(Letters(ClassifySeparator(bytes, 2, true)), "BF-");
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
