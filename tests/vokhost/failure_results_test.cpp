// What each text method returns with each failure status it can report
// from its arguments, and which status wins when more than one applies:
// the README's table of statuses, called through vokhost (an empty
// argument is t: with nothing after it).
#include <gtest/gtest.h>

#include "run_vokhost.h"

namespace vokhost_test {
namespace {

TEST(VokhostFailureResults, EachMethodReturnsAUsableValueWithItsStatus) {
  const struct {
    std::vector<std::string> call;
    std::string out;  // --hex
    std::string status;
  } cases[] = {
      {{"vok_CountFields", "t:", ","}, "0", "1 StrErrNoSource"},
      {{"vok_CountFields", "abc", "t:"}, "1", "2 StrErrNoSeparator"},
      {{"vok_CountFields", "t:", "t:"}, "0", "1 StrErrNoSource"},
      {{"vok_NthField", "t:", ",", "1"}, "", "1 StrErrNoSource"},
      {{"vok_NthField", "a,b", "t:", "1"}, "", "2 StrErrNoSeparator"},
      {{"vok_NthField", "a,b", ",", "0"}, "", "4 StrErrBadFieldNumber"},
      {{"vok_NthField", "t:", "t:", "0"}, "", "4 StrErrBadFieldNumber"},
      {{"vok_NthField", "a,b", ",", "3"}, "", "0 StrNoError"},
      {{"vok_ReplaceAll", "t:", "a", "x"}, "", "1 StrErrNoSource"},
      {{"vok_ReplaceAll", "abc", "t:", "x"}, "616263", "8 StrErrNoOldString"},
      {{"vok_Replace", "t:", "t:", "x"}, "", "1 StrErrNoSource"},
      {{"vok_Replace", "abc", "t:", "x"}, "616263", "8 StrErrNoOldString"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--hex", "call"};
    args.insert(args.end(), c.call.begin(), c.call.end());
    const Outcome run = RunVokhost(args);
    const std::string shown = ::testing::PrintToString(c.call);
    EXPECT_EQ(run.out, c.out + "\n") << shown;
    EXPECT_EQ(run.err, "status " + c.status + "\n") << shown;
    EXPECT_EQ(run.exitCode, c.status[0] == '0' ? 0 : 1) << shown;
  }
}

}  // namespace
}  // namespace vokhost_test
