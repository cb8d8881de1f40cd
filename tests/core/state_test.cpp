// Comparison modes and the status code.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"

namespace {

class StateTest : public LibraryTest {
 protected:
  // Case decides the number: "a" cuts "xAxa" once when compared exactly, giving 2 fields, and
  // twice when A matches too, giving 3.
  int32_t CountA() { return vok_CountFields(S("xAxa"), S("a")); }
};

TEST_F(StateTest, StatusStartsAtZeroAndSurvivesModeChanges) {
  EXPECT_EQ(vok_StrError(), 0);
  vok_CountFields(nullptr, S(","));
  EXPECT_EQ(vok_StrError(), StrErrNoSource);
  EXPECT_EQ(vok_StrError(), StrErrNoSource);  // reading does not clear it
  vok_StrCheckType(2);
  EXPECT_EQ(vok_StrError(), StrErrNoSource);
}

TEST_F(StateTest, ModeOneIsUsedUpByTheNextTextOperation) {
  vok_StrCheckType(1);
  EXPECT_EQ(CountA(), 2);  // case-sensitive
  EXPECT_EQ(gStrState.checkType, 0);
  EXPECT_EQ(CountA(), 3);

  vok_StrCheckType(1);
  EXPECT_EQ(vok_CountFields(S(""), S(",")), 0);  // fails, still used up
  EXPECT_EQ(vok_StrError(), StrErrNoSource);
  EXPECT_EQ(gStrState.checkType, 0);
}

TEST_F(StateTest, OtherNonZeroModesStay) {
  for (int32_t mode : {2, -1}) {
    vok_StrCheckType(mode);
    EXPECT_EQ(CountA(), 2);
    EXPECT_EQ(CountA(), 2);
    EXPECT_EQ(gStrState.checkType, mode);
  }
}

// The argument's low half is read as int16_t: 65537 is 0x10001 and keeps 1, 0x8000 has the sign
// bit set and reads -32768, and 65536 keeps 0, the folding mode.
TEST_F(StateTest, ModeKeepsTheLowSixteenBitsSigned) {
  const struct {
    int32_t type;
    int16_t stored;
  } cases[] = {{65536, 0},       {65537, 1},       {65535, -1}, {-1, -1},
               {0x7FFF, 0x7FFF}, {0x8000, -32768}, {-65536, 0}};
  for (const auto& c : cases) {
    vok_StrCheckType(c.type);
    EXPECT_EQ(gStrState.checkType, c.stored) << c.type;
  }
}

TEST_F(StateTest, OutOfMemoryReadsAsMinus108) {
  scripted_heap::RefuseRequest(1, true);
  // The separator holds the letter 41 and the pair 82 61, whose trail byte is also a letter code.
  // The refused request shows as a count of 0 plus the status.
  EXPECT_EQ(vok_CountFields(S("x"), S(H("41 82 61"))), 0);
  EXPECT_EQ(vok_StrError(), -108);
}

}  // namespace
