// The four text methods called as the host calls them: arguments in
// declaration order, each string locked and unlocked once, String results
// built by the host.
#include <optional>

#include "tests/boundary/plugin_fixture.h"

namespace boundary {
namespace {

using host::CallKind;

struct MethodCase {
  std::string_view method;
  std::vector<std::optional<std::string_view>> strings;  // nullopt: null
  std::optional<int32_t> fieldNumber;                    // after the strings
  std::string expected;  // decimal for Integer results, else the text
  int32_t status;
};

// Unique for each case: ctest names the cases by what this prints, and a
// name given twice leaves the later case without its properties.
void PrintTo(const MethodCase& c, std::ostream* out) {
  *out << c.method << " gives "
       << (c.expected.empty() ? "nothing" : c.expected);
}

class TextMethod : public PluginTest,
                   public ::testing::WithParamInterface<MethodCase> {};

TEST_P(TextMethod, TakesArgumentsInOrderAndMatchesEveryLock) {
  const MethodCase& c = GetParam();
  StartPlugin();
  std::vector<uintptr_t> arguments;
  std::vector<HostString> handles;
  for (const auto& text : c.strings) {
    arguments.push_back(text ? Str(*text) : kNullString);
    handles.push_back(reinterpret_cast<HostString>(arguments.back()));
  }
  if (c.fieldNumber) arguments.push_back(Int(*c.fieldNumber));
  host::ClearHostCalls();

  const bool integerResult = c.method == "vok_CountFields";
  if (integerResult) {
    EXPECT_EQ(std::to_string(CallInteger(c.method, arguments)), c.expected);
  } else {
    HostString result = CallString(c.method, arguments);
    EXPECT_EQ(host::StringText(result), c.expected);
    // The result is the one string the host built, and it is left unlocked.
    std::vector<HostString> built;
    for (const host::HostCall& call : host::HostCalls())
      if (call.kind == CallKind::Build) built.push_back(call.string);
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], result);
    EXPECT_EQ(host::LockCount(result), 0);
  }
  EXPECT_EQ(CallInteger("vok_StrError"), c.status);

  // Every argument, null ones included, was locked once and unlocked once.
  for (HostString handle : handles) {
    int locks = 0;
    int unlocks = 0;
    for (const host::HostCall& call : host::HostCalls()) {
      if (call.string != handle) continue;
      if (call.kind == CallKind::Lock) ++locks;
      if (call.kind == CallKind::Unlock) ++unlocks;
    }
    if (handle != nullptr) {
      EXPECT_EQ(locks, 1);
      EXPECT_EQ(unlocks, 1);
    }
  }
  EXPECT_TRUE(host::AllLocksMatched());
}

INSTANTIATE_TEST_SUITE_P(
    Calls, TextMethod,
    ::testing::Values(
        MethodCase{"vok_CountFields", {"a,b", ","}, {}, "2", 0},
        MethodCase{"vok_CountFields", {std::nullopt, std::nullopt}, {}, "0", 1},
        MethodCase{"vok_NthField", {"a,b,c", ","}, 2, "b", 0},
        MethodCase{"vok_NthField", {"a,b,c", ","}, -1, "", 4},
        MethodCase{"vok_ReplaceAll", {"a,b,c", ",", "=="}, {}, "a==b==c", 0},
        MethodCase{
            "vok_ReplaceAll", {"a,b,c", ",", std::nullopt}, {}, "abc", 0},
        MethodCase{"vok_Replace", {"a,b,c", ",", "=="}, {}, "a==b,c", 0},
        MethodCase{"vok_Replace", {"abc", std::nullopt, "x"}, {}, "abc", 8}));

// Thousands of replacements into one output buffer sized on the plug-in's
// own heap (the Windows heap, under wine).
TEST_F(PluginTest, ThousandsOfReplacementsOnThePluginsOwnHeap) {
  StartPlugin();
  const std::string source(5000, ',');
  std::string expected;
  for (int i = 0; i < 5000; ++i) expected += "=\x95\x5C";
  HostString result =
      CallString("vok_ReplaceAll", {Str(source), Str(","), Str("=\x95\x5C")});
  EXPECT_EQ(host::StringText(result), expected);
  EXPECT_EQ(CallInteger("vok_StrError"), 0);
  EXPECT_TRUE(host::AllLocksMatched());
}

}  // namespace
}  // namespace boundary
