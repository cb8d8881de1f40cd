#include "tests/support/fixture.h"

void LibraryTest::SetUp() {
  // Each test starts from the state of a freshly loaded library, whatever
  // the tests before it in this process left behind.
  gStrState = StrState{};
  scripted_host::ResetHost();
  scripted_heap::Reset();
  REALPluginMain(scripted_host::HostResolver());
  vok_StrCheckType(0);
  scripted_host::ClearHostCalls();
}

void LibraryTest::TearDown() {
  EXPECT_TRUE(scripted_host::AllLocksMatched());
  EXPECT_EQ(scripted_heap::LiveBlocks(), 0);
  EXPECT_EQ(gStrState.firstOnly, 0);
}
