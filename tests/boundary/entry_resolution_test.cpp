// How the plug-in finds the host's string entries: lazily, each once, and
// again on the next use while the host has none.
#include "tests/boundary/plugin_fixture.h"

namespace boundary {
namespace {

using host::CallKind;

int CountCalls(CallKind kind) {
  int count = 0;
  for (const host::HostCall& call : host::HostCalls())
    if (call.kind == kind) ++count;
  return count;
}

class EntryResolution : public PluginTest {
 protected:
  int32_t CountFields(std::string_view source, std::string_view separator) {
    return CallInteger("vok_CountFields", {Str(source), Str(separator)});
  }
};

TEST_F(EntryResolution, StringEntriesAreAskedForOnFirstUseOnly) {
  StartPlugin();
  EXPECT_EQ(host::ResolveCount("REALLockString"), 0);
  EXPECT_EQ(CountFields("a,b", ","), 2);
  EXPECT_EQ(CountFields("a,b", ","), 2);
  EXPECT_EQ(host::ResolveCount("REALLockString"), 1);
  EXPECT_EQ(host::ResolveCount("REALUnlockString"), 1);
  EXPECT_EQ(CountCalls(CallKind::Lock), 4);
  EXPECT_EQ(CountCalls(CallKind::Unlock), 4);
  EXPECT_TRUE(host::AllLocksMatched());

  // A new start keeps the entries already found.
  StartPlugin();
  EXPECT_EQ(CountFields("a,b", ","), 2);
  EXPECT_EQ(host::ResolveCount("REALLockString"), 1);
}

TEST_F(EntryResolution, MissingEntryIsAskedForAgainUntilFound) {
  StartPlugin();
  host::HideEntry("REALLockString");
  EXPECT_EQ(CountFields("a,b", ","), 2);
  EXPECT_EQ(CountFields("a,b", ","), 2);
  // Two strings per call, each lock asking again.
  EXPECT_EQ(host::ResolveCount("REALLockString"), 4);
  EXPECT_EQ(CountCalls(CallKind::Lock), 0);

  host::ShowEntry("REALLockString");
  EXPECT_EQ(CountFields("a,b", ","), 2);
  EXPECT_EQ(CountFields("a,b", ","), 2);
  EXPECT_EQ(host::ResolveCount("REALLockString"), 5);
  EXPECT_EQ(CountCalls(CallKind::Lock), 4);
}

TEST_F(EntryResolution, MissingUnlockEntryIsSkippedUntilFound) {
  StartPlugin();
  host::HideEntry("REALUnlockString");
  EXPECT_EQ(CountFields("a,b", ","), 2);
  EXPECT_EQ(host::ResolveCount("REALUnlockString"), 2);
  EXPECT_EQ(CountCalls(CallKind::Unlock), 0);

  host::ShowEntry("REALUnlockString");
  EXPECT_EQ(CountFields("a,b", ","), 2);
  EXPECT_EQ(host::ResolveCount("REALUnlockString"), 3);
  EXPECT_EQ(CountCalls(CallKind::Unlock), 2);
}

// Without the host's build entry no result can be made: null, reported
// as -108 for a non-empty result on every path, copies included.
TEST_F(EntryResolution, MissingBuildEntryGivesNullReportedAsOutOfMemory) {
  StartPlugin();
  host::HideEntry("REALBuildString");
  EXPECT_EQ(CallString("vok_NthField", {Str("a,b"), Str(","), Int(2)}),
            nullptr);
  EXPECT_EQ(CallInteger("vok_StrError"), -108);
  EXPECT_EQ(CallString("vok_NthField", {Str("a,b"), Str(","), Int(2)}),
            nullptr);
  EXPECT_EQ(host::ResolveCount("REALBuildString"), 2);
  EXPECT_EQ(CountCalls(CallKind::Build), 0);
  const struct {
    const char* method;
    const char* old;
    int32_t status;
  } cases[] = {
      {"vok_ReplaceAll", ",", -108},  // replaced
      {"vok_ReplaceAll", "%", -108},  // occurs nowhere: a copy
      {"vok_Replace", "", -108},      // empty old string: a copy
      {"vok_ReplaceAll", "a,b", 0},   // an empty result
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CallString(c.method, {Str("a,b"), Str(c.old), Str("")}), nullptr);
    EXPECT_EQ(CallInteger("vok_StrError"), c.status) << c.method << c.old;
  }

  host::ShowEntry("REALBuildString");
  EXPECT_EQ(host::StringText(
                CallString("vok_NthField", {Str("a,b"), Str(","), Int(2)})),
            "b");
  EXPECT_TRUE(host::AllLocksMatched());
}

}  // namespace
}  // namespace boundary
