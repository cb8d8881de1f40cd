// What the host sees of start-up: the version announcement and the six
// method registrations.
#include <array>

#include "tests/boundary/plugin_fixture.h"

namespace boundary {
namespace {

using host::CallKind;
using host::HostCall;

// In registration order, and compared character by character, so the blanks inside "( Type as
// Integer )" and the lower-case "string" matter.
constexpr std::array<std::string_view, 6> kDeclarations = {
    "vok_StrCheckType( Type as Integer )",
    "vok_StrError as Integer",
    "vok_CountFields(source as string, separator as string) as integer",
    "vok_NthField(source as String, separator as String, fieldNumber as "
    "Integer) as String",
    "vok_ReplaceAll(sourceString as String, oldString as String, newString "
    "as String) as String",
    "vok_Replace(sourceString as String, oldString as String, newString as "
    "String) as String",
};

// Returns copies in call order, so a result stays as it was when the plug-in makes further calls.
std::vector<HostCall> CallsOfKind(CallKind kind) {
  std::vector<HostCall> found;
  for (const HostCall& call : host::HostCalls())
    if (call.kind == kind) found.push_back(call);
  return found;
}

void ExpectSixRegistrations() {
  const std::vector<HostCall> registrations = CallsOfKind(CallKind::Register);
  // Stops before the loop could index past a short list. A fatal assertion leaves only this
  // function, so the calling test goes on.
  ASSERT_EQ(registrations.size(), kDeclarations.size());
  for (size_t row = 0; row < kDeclarations.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1));
    EXPECT_EQ(registrations[row].declaration, kDeclarations[row]);
    EXPECT_EQ(registrations[row].reserved, nullptr);
    EXPECT_NE(registrations[row].function, nullptr);
  }
}

using Registration = PluginTest;

TEST_F(Registration, AnnouncesVersionFiveThenRegistersSixRowsInOrder) {
  StartPlugin();
  const std::vector<HostCall>& calls = host::HostCalls();
  // One version announcement plus six registrations; the exact total also rules out any other
  // logged call during start-up.
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].kind, CallKind::Version);
  EXPECT_EQ(calls[0].version, 5);
  ExpectSixRegistrations();
  // Six distinct functions, each the one its row names.
  std::vector<void*> functions;
  // Each function is compared with those of the rows before it, 15 pairs in all, so two rows
  // sharing one function would fail.
  for (const HostCall& call : CallsOfKind(CallKind::Register)) {
    for (void* seen : functions) EXPECT_NE(seen, call.function);
    functions.push_back(call.function);
  }
}

// The version entry is optional: its absence must neither stop the start nor change the
// registrations.
TEST_F(Registration, WithoutVersionEntryStillRegistersSixRows) {
  host::HideEntry("RegisterPluginVersion");
  StartPlugin();
  EXPECT_TRUE(CallsOfKind(CallKind::Version).empty());
  ExpectSixRegistrations();
}

// The opposite case: the announcement still goes out, and a missing register entry must be passed
// over, not called.
TEST_F(Registration, WithoutRegisterEntryRegistersNothingAndReturns) {
  host::HideEntry("PluginRegisterMethod");
  StartPlugin();
  EXPECT_EQ(CallsOfKind(CallKind::Version).size(), 1u);
  EXPECT_TRUE(CallsOfKind(CallKind::Register).empty());
  // Each of the six rows asked for the entry again, since null is not kept.
  EXPECT_EQ(host::ResolveCount("PluginRegisterMethod"), 6);
}

TEST_F(Registration, WithoutResolverAsksNothingUntilStartedWithOne) {
  ASSERT_NE(plugin_.main, nullptr);
  // A null resolver must not be called. The start after it shows that the empty one left nothing
  // behind that blocks a real one.
  plugin_.main(nullptr);
  EXPECT_TRUE(host::HostCalls().empty());
  StartPlugin();
  EXPECT_EQ(CallsOfKind(CallKind::Version).size(), 1u);
  ExpectSixRegistrations();
}

TEST_F(Registration, SecondStartAnnouncesAndRegistersAgain) {
  StartPlugin();
  StartPlugin();
  EXPECT_EQ(CallsOfKind(CallKind::Version).size(), 2u);
  // Guards the row + 6 index below, which reaches 11.
  ASSERT_EQ(CallsOfKind(CallKind::Register).size(), 12u);
  const std::vector<HostCall> registrations = CallsOfKind(CallKind::Register);
  // Row 0 is paired with row 6, and row 5 with row 11. The functions must be equal because both
  // starts run in the same loaded module.
  for (size_t row = 0; row < 6; ++row) {
    EXPECT_EQ(registrations[row + 6].declaration, kDeclarations[row]);
    EXPECT_EQ(registrations[row + 6].function, registrations[row].function);
  }
  // The version entry is asked for on each start; the register entry is
  // found once and kept.
  EXPECT_EQ(host::ResolveCount("RegisterPluginVersion"), 2);
  EXPECT_EQ(host::ResolveCount("PluginRegisterMethod"), 1);
}

}  // namespace
}  // namespace boundary
