// The stand-in host's own string entries, as a plug-in reaches them
// through the resolver.
#include "host/stand_in_host.h"

#include <gtest/gtest.h>

namespace boundary {
namespace {

class StandInHost : public ::testing::Test {
 protected:
  // The host's state is shared by the whole process, and tests here leave entries hidden or a
  // build mode set, hence a reset on both sides.
  void SetUp() override { host::ResetHost(); }
  void TearDown() override { host::ResetHost(); }

  template <typename Fn>
  Fn Entry(const char* name) {
    // The resolver returns an untyped pointer, so nothing checks that Fn fits the named entry; a
    // wrong pairing would compile and fail at the call.
    return reinterpret_cast<Fn>(host::HostResolver()(name));
  }
};

TEST_F(StandInHost, StringTextEndsAtTheLastByteOfItsBlock) {
  HostString string = host::MakeString("abc");
  ASSERT_NE(string, nullptr);
  EXPECT_EQ(string->length, 3);
  // The text begins one byte into the buffer; the explicit length avoids relying on a terminator.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(string->buffer + 1), 3), "abc");
  EXPECT_EQ(host::StringText(nullptr), "");
  EXPECT_EQ(host::StringText(host::MakeString("")), "");
}

TEST_F(StandInHost, BuildCopiesBytesAndRefusesBadRequests) {
  auto build = Entry<REALBuildStringFn>("REALBuildString");
  const unsigned char bytes[] = {'x', 0, 'y'};
  HostString copy = build(bytes, 3);
  // The length is given because a plain literal would end at the zero byte and compare as "x".
  EXPECT_EQ(host::StringText(copy), std::string("x\0y", 3));
  HostString empty = build(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->length, 0);
  EXPECT_EQ(build(bytes, -1), nullptr);
  EXPECT_EQ(build(nullptr, 2), nullptr);
  // Refused requests are logged too: index 3 is build(nullptr, 2), with its count kept and a null
  // string.
  ASSERT_EQ(host::HostCalls().size(), 4u);
  EXPECT_EQ(host::HostCalls()[3].count, 2);
  EXPECT_EQ(host::HostCalls()[3].string, nullptr);

  host::SetBuildMode(host::BuildMode::ReturnNull);
  EXPECT_EQ(build(bytes, 3), nullptr);
  host::SetBuildMode(host::BuildMode::WrongLength);
  HostString longer = build(bytes, 3);
  ASSERT_NE(longer, nullptr);
  EXPECT_NE(longer->length, 3);
  // Copy, empty and longer are alive; the three calls that returned null add nothing.
  EXPECT_EQ(host::LiveStringCount(), 3);
}

TEST_F(StandInHost, CountsLocksPerHandle) {
  auto lock = Entry<REALLockStringFn>("REALLockString");
  auto unlock = Entry<REALUnlockStringFn>("REALUnlockString");
  HostString a = host::MakeString("a");
  lock(a);
  lock(nullptr);
  EXPECT_EQ(host::LockCount(a), 1);
  EXPECT_FALSE(host::AllLocksMatched());
  unlock(a);
  EXPECT_FALSE(host::AllLocksMatched());  // the null handle is still locked
  unlock(nullptr);
  EXPECT_TRUE(host::AllLocksMatched());
  // One unlock too many takes the count from 0 to -1, and a surplus counts as a mismatch just as a
  // missing unlock does.
  unlock(a);
  EXPECT_EQ(host::LockCount(a), -1);
  EXPECT_FALSE(host::AllLocksMatched());
}

TEST_F(StandInHost, ResolverAnswersKnownVisibleNamesOnly) {
  EntryResolver resolve = host::HostResolver();
  EXPECT_EQ(resolve("REALNoSuchEntry"), nullptr);
  EXPECT_NE(resolve("REALLockString"), nullptr);
  host::HideEntry("REALLockString");
  EXPECT_EQ(resolve("REALLockString"), nullptr);
  // Both requests count, the one answered and the one made while hidden; an unknown name is
  // counted as well.
  EXPECT_EQ(host::ResolveCount("REALLockString"), 2);
  EXPECT_EQ(host::ResolveCount("REALNoSuchEntry"), 1);
}

}  // namespace
}  // namespace boundary
