#include "tests/support/fixture.h"

void LibraryTest::SetUp() {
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
