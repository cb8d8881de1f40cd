// Every result the library asks the host to build is checked: a null
// string for a non-empty result, or a string of another length, is
// reported as -108 on every path of vok_NthField, vok_ReplaceAll and
// vok_Replace, the copy paths and the argument failures included, and the
// handle comes back as the host gave it. A null string for an empty result
// is the empty string. The same with no output block kept, with one too
// small for the result and with one large enough.
#include <gtest/gtest.h>

#include "tests/support/fixture.h"
#include "tests/support/text_ops.h"

namespace {

using text_ops::Op;

class ResultBuildTest : public LibraryTest {};

TEST_F(ResultBuildTest, AFailedBuildIsReportedOnEveryPath) {
  const struct {
    Op op;
    Text source, sep, with;
    int32_t field;
    int32_t length;  // of the result asked for
    int32_t status;  // when the host builds it
  } cases[] = {
      {Op::Nth, T("a,bc"), T(","), T(""), 2, 2, 0},
      {Op::Nth, T("abc"), T(","), T(""), 1, 3, 0},  // no occurrence
      {Op::Nth, H("41 82 61 2C"), H("41 82 61"), T(""), 2, 1, 0},
      {Op::Nth, T("a,b"), T(","), T(""), 5, 0, 0},  // no such field
      {Op::Nth, T("a,b"), T(","), T(""), 0, 0, StrErrBadFieldNumber},
      {Op::Nth, Null(), T(","), T(""), 1, 0, StrErrNoSource},
      {Op::Nth, T("a"), Null(), T(""), 1, 0, StrErrNoSeparator},
      {Op::ReplaceAll, T("a,b"), T(","), T(";"), 0, 3, 0},
      {Op::ReplaceAll, T("a,b"), T(","), T("=="), 0, 4, 0},
      {Op::ReplaceAll, T("abc"), T("abc"), T(""), 0, 0, 0},
      {Op::Replace, T("a,b,c"), T(","), T("=="), 0, 6, 0},
      // The copy paths: an empty old string, an exact one that occurs
      // nowhere or only inside characters, a folding one, a verified one.
      {Op::ReplaceAll, T("a,b"), T(""), T(";"), 0, 3, StrErrNoOldString},
      {Op::Replace, T("a,b"), Null(), T(";"), 0, 3, StrErrNoOldString},
      {Op::ReplaceAll, T("a,b"), T("%"), T(";"), 0, 3, 0},
      {Op::ReplaceAll, H("95 5C"), H("5C"), T("=="), 0, 2, 0},
      {Op::Replace, T("a-b"), T("ab"), T("=="), 0, 3, 0},
      {Op::ReplaceAll, H("41 82 41"), H("41 82 61"), T(""), 0, 3, 0},
  };
  for (host::BuildMode mode :
       {host::BuildMode::Normal, host::BuildMode::ReturnNull,
        host::BuildMode::WrongLength}) {
    for (const auto& c : cases)
      for (const uint32_t kept : {0u, 1u, 64u}) {
        if (kept == 0)
          ReleasePluginOutput();
        else
          ASSERT_TRUE(KeepOutputBlock(kept));
        const unsigned char* const keptBlock = gKeptOutput.data;
        host::SetBuildMode(mode);
        host::ClearHostCalls();
        const HostString result = [&] {
          HostString s = S(c.source), p = S(c.sep), w = S(c.with);
          switch (c.op) {
            case Op::Nth:
              return vok_NthField(s, p, c.field);
            case Op::ReplaceAll:
              return vok_ReplaceAll(s, p, w);
            default:
              return vok_Replace(s, p, w);
          }
        }();
        const std::string where = std::string(text_ops::OpName(c.op)) + " " +
                                  Show(c.source.bytes) + " / " +
                                  Show(c.sep.bytes) + " build mode " +
                                  std::to_string(static_cast<int>(mode)) +
                                  " kept " + std::to_string(kept);
        // One build, of the length asked for, and its handle returned.
        int builds = 0;
        for (const host::HostCall& call : host::HostCalls()) {
          if (call.kind != host::CallKind::Build) continue;
          ++builds;
          EXPECT_EQ(call.count, c.length) << where;
          EXPECT_EQ(call.string, result) << where;
        }
        EXPECT_EQ(builds, 1) << where;
        const bool sameLength =
            mode == host::BuildMode::Normal ||
            (mode == host::BuildMode::ReturnNull && c.length == 0);
        EXPECT_EQ(vok_StrError(), sameLength ? c.status : StrErrNoMemory)
            << where;
        if (mode == host::BuildMode::ReturnNull) {
          EXPECT_EQ(result, nullptr) << where;
        } else if (mode == host::BuildMode::WrongLength) {
          ASSERT_NE(result, nullptr) << where;
          EXPECT_EQ(result->length, c.length + 1) << where;
        }
        EXPECT_EQ(LiveBlocksBesideKept(), 0) << where;
        // Every result here fits in 64 bytes: that block stays kept.
        if (kept == 64) {
          EXPECT_EQ(gKeptOutput.data, keptBlock) << where;
        }
      }
    host::ResetHost();
  }
}

}  // namespace
