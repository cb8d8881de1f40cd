// The comparison mode and the status code as the host program sees them,
// through the registered vok_StrCheckType and vok_StrError.
#include "tests/boundary/plugin_fixture.h"

namespace boundary {
namespace {

class CallState : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    if (!HasFatalFailure()) StartPlugin();
  }
  void CheckType(int32_t type) { CallVoid("vok_StrCheckType", {Int(type)}); }
  int32_t StrError() { return CallInteger("vok_StrError"); }
  // "ab" matches "AB" only while letters fold (mode 0): 3 fields then, 2
  // under the exact rule of any other mode.
  int32_t CountFoldable() {
    return CallInteger("vok_CountFields", {Str("1AB2ab3"), Str("ab")});
  }
};

struct ModeCase {
  int32_t type;
  int32_t firstCount;   // the call right after vok_StrCheckType
  int32_t secondCount;  // the call after that
};

class CheckTypeMode : public CallState,
                      public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CheckTypeMode, KeepsLowSixteenBitsAsSignedMode) {
  const ModeCase& mode = GetParam();
  CheckType(mode.type);
  EXPECT_EQ(CountFoldable(), mode.firstCount);
  EXPECT_EQ(CountFoldable(), mode.secondCount);
}

INSTANTIATE_TEST_SUITE_P(
    Types, CheckTypeMode,
    ::testing::Values(ModeCase{0, 3, 3},         // folding
                      ModeCase{1, 2, 3},         // one-shot exact
                      ModeCase{2, 2, 2},         // exact until changed
                      ModeCase{-1, 2, 2},        // exact until changed
                      ModeCase{65536, 3, 3},     // low bits 0
                      ModeCase{65537, 2, 3},     // low bits 1
                      ModeCase{-65535, 2, 3},    // 0xFFFF0001: low bits 1
                      ModeCase{131071, 2, 2},    // 0x1FFFF: low bits -1
                      ModeCase{65535, 2, 2},     // low bits -1
                      ModeCase{0x7FFF, 2, 2},    // the largest mode
                      ModeCase{0x8000, 2, 2},    // low bits -32768
                      ModeCase{-65536, 3, 3}));  // 0xFFFF0000: low bits 0

TEST_F(CallState, OneShotModeIsUsedUpByAFailingCall) {
  CheckType(1);
  EXPECT_EQ(CallInteger("vok_CountFields", {kNullString, Str(",")}), 0);
  EXPECT_EQ(StrError(), 1);
  EXPECT_EQ(CountFoldable(), 3);
}

TEST_F(CallState, StatusReadsAsSignedInteger) {
  EXPECT_EQ(StrError(), 0);  // before any text operation
  EXPECT_EQ(CallInteger("vok_CountFields", {Str(""), Str(",")}), 0);
  EXPECT_EQ(StrError(), 1);
  EXPECT_EQ(StrError(), 1);  // reading does not clear it
  CheckType(0);
  EXPECT_EQ(StrError(), 1);  // nor does setting the mode

  // A host string of the wrong length is the one out-of-memory status the
  // host can force: -108 must arrive widened with its sign.
  host::SetBuildMode(host::BuildMode::WrongLength);
  CallString("vok_ReplaceAll", {Str("a,b"), Str(","), Str("-")});
  EXPECT_EQ(StrError(), -108);
  host::SetBuildMode(host::BuildMode::Normal);

  EXPECT_EQ(CallInteger("vok_CountFields", {Str("a,b"), Str(",")}), 2);
  EXPECT_EQ(StrError(), 0);
}

}  // namespace
}  // namespace boundary
