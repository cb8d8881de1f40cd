#include "tests/support/fixture.h"

#include "plugin/kept_output.h"

void LibraryTest::SetUp() {
  // Each test starts from the state of a freshly loaded library, whatever
  // the tests before it in this process left behind.
  gStrState = StrState{};
  ReleasePluginOutput();
  host::ResetHost();
  scripted_heap::Reset();
  REALPluginMain(host::HostResolver());
  vok_StrCheckType(0);
  host::ClearHostCalls();
}

void LibraryTest::TearDown() {
  EXPECT_TRUE(host::AllLocksMatched());
  ReleasePluginOutput();
  EXPECT_EQ(scripted_heap::LiveBlocks(), 0);
  EXPECT_EQ(gStrState.firstOnly, 0);
}
