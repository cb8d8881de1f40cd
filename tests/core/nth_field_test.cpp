// vok_NthField, called as the host calls it.
#include <gtest/gtest.h>

#include <random>

#include "tests/oracle/naive_model.h"
#include "tests/support/fixture.h"

namespace {

// Checks field extraction in three ways: a table of worked cases, the recorded order of host
// calls, and random strings compared with a naive model. Where the matching rule matters,
// vok_StrCheckType sets it just before the call, since mode 1 lasts for one operation and then
// falls back to 0. The status is read after the call, because an empty field alone does not tell a
// missing field from a bad argument.
struct FieldCase {
  int32_t mode;
  Text source;
  Text separator;
  int32_t fieldNumber;
  Text field;
  int32_t status;
};

class NthFieldTest : public LibraryTest {
 protected:
  // The field, and whether it was built from a null start.
  std::string Field(const Text& source, const Text& separator, int32_t number,
                    bool* nullStart = nullptr) {
    // Drops calls recorded earlier, so that a build from a previous lookup cannot set the flag.
    host::ClearHostCalls();
    HostString result = vok_NthField(S(source), S(separator), number);
    for (const host::HostCall& call : host::HostCalls()) {
      // Written only when a build is recorded; with several builds the last one decides, and with
      // none the caller's value stays.
      if (call.kind == host::CallKind::Build && nullStart != nullptr)
        *nullStart = call.address == nullptr;
    }
    return host::StringText(result);
  }
};

TEST_F(NthFieldTest, CaseTable) {
  // Field numbers start at 1. A bad number outranks missing strings: null source, null separator
  // and number 0 give StrErrBadFieldNumber. Matches are taken from the left without overlap, so
  // "a---b" cut at "--" leaves "-b" as field 2.
  const FieldCase cases[] = {
      {0, T("a,b,,c"), T(","), 1, T("a"), 0},
      {0, T("a,b,,c"), T(","), 2, T("b"), 0},
      {0, T("a,b,,c"), T(","), 3, T(""), 0},
      {0, T("a,b,,c"), T(","), 4, T("c"), 0},
      {0, T("a,b,,c"), T(","), 5, T(""), 0},
      {0, T("a,b,,c"), T(","), 2147483647, T(""), 0},
      {0, T("a,b,,c"), T(","), 0, T(""), StrErrBadFieldNumber},
      {2, T("a,b,,c"), T(","), -2147483647 - 1, T(""), StrErrBadFieldNumber},
      {0, T(""), T(","), 1, T(""), StrErrNoSource},
      {0, Null(), T(","), 1, T(""), StrErrNoSource},
      {0, Null(), Null(), 0, T(""), StrErrBadFieldNumber},
      {0, T("abc"), T(""), 1, T(""), StrErrNoSeparator},
      {0, T("abc"), Null(), 1, T(""), StrErrNoSeparator},
      // A record with a buffer but a negative length holds no text.
      {0, NegativeLength(-1), T(","), 1, T(""), StrErrNoSource},
      {0, NegativeLength(INT32_MIN), T(","), 1, T(""), StrErrNoSource},
      {0, T("x,y"), NegativeLength(-1), 1, T(""), StrErrNoSeparator},
      {0, T("x,y"), NegativeLength(INT32_MIN), 1, T(""), StrErrNoSeparator},
      // So does a record with a length but no buffer.
      {0, NoBuffer(), T(","), 1, T(""), StrErrNoSource},
      {0, T("x,y"), NoBuffer(), 1, T(""), StrErrNoSeparator},
      {0, T("abc"), T("abcd"), 1, T("abc"), 0},
      {0, T("abc"), T("abcd"), 2, T(""), 0},
      {0, T(","), T(","), 2, T(""), 0},
      {0, T(",a"), T(","), 1, T(""), 0},
      {0, T(",a"), T(","), 2, T("a"), 0},
      {0, T("a,"), T(","), 2, T(""), 0},
      {0, T("a---b"), T("--"), 2, T("-b"), 0},
      {0, T("1AB2ab3"), T("ab"), 2, T("2"), 0},
      {0, T("1AB2ab3"), T("ab"), 3, T("3"), 0},
      {2, T("1AB2ab3"), T("ab"), 1, T("1AB2"), 0},
      {1, T("1AB2ab3"), T("ab"), 1, T("1AB2"), 0},
      {0, H("61 5C 62 95 5C 63"), H("5C"), 2, H("62 95 5C 63"), 0},
      {0, H("61 5C 62 95 5C 63 5C 64"), H("5C"), 3, H("64"), 0},
      // 5C 5C never matches on the trail of 95 5C, under either rule.
      {0, H("95 5C 5C"), H("5C 5C"), 1, H("95 5C 5C"), 0},
      {2, H("95 5C 5C"), H("5C 5C"), 1, H("95 5C 5C"), 0},
      // 61 83 41 needs 83 41 byte for byte.
      {0, H("31 61 83 61 32"), H("61 83 41"), 1, H("31 61 83 61 32"), 0},
      {0, H("31 58 82 61 32 58 82 41 33"), H("78 82 61"), 2,
       H("32 58 82 41 33"), 0},
      {0, H("31 58 82 61 32 58 82 41 33 58 82 61 34"), H("78 82 61"), 3,
       H("34"), 0},
  };
  for (const FieldCase& c : cases) {
    // Set for every row, since mode 2 from one row would otherwise carry over to the next.
    vok_StrCheckType(c.mode);
    EXPECT_EQ(Show(Field(c.source, c.separator, c.fieldNumber)),
              Show(c.field.bytes))
        << Show(c.source.bytes) << " / " << Show(c.separator.bytes) << " #"
        << c.fieldNumber;
    EXPECT_EQ(vok_StrError(), c.status) << Show(c.source.bytes);
    EXPECT_EQ(gStrState.checkType, c.mode == 1 ? 0 : c.mode);
  }
}

TEST_F(NthFieldTest, MissingFieldsComeFromANullStart) {
  bool nullStart = false;
  // "," holds two empty fields. Number 3 is past the end and has no place in the source, while
  // number 2 is empty but starts at the source's end.
  EXPECT_EQ(Field(T(","), T(","), 3, &nullStart), "");
  EXPECT_TRUE(nullStart);
  EXPECT_EQ(Field(T(","), T(","), 2, &nullStart), "");
  // The flag was true before the second lookup, so false here also proves that a build was
  // recorded.
  EXPECT_FALSE(nullStart);
}

// The field is built while both strings are held, from bytes inside the
// source, and the references are dropped after it.
TEST_F(NthFieldTest, BuildsTheFieldBeforeUnlocking) {
  HostString source = S("ab,cd");
  HostString sep = S(",");
  // Cleared after both strings exist, so the record starts with the lookup itself.
  host::ClearHostCalls();
  vok_NthField(source, sep, 2);
  const auto& calls = host::HostCalls();
  // Stops the test on a mismatch, because the checks below index all five entries.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].kind, host::CallKind::Lock);
  EXPECT_EQ(calls[1].kind, host::CallKind::Lock);
  EXPECT_EQ(calls[2].kind, host::CallKind::Build);
  EXPECT_EQ(calls[2].bytes, "cd");
  EXPECT_EQ(calls[3].kind, host::CallKind::Unlock);
  EXPECT_EQ(calls[3].string, source);
  EXPECT_EQ(calls[4].kind, host::CallKind::Unlock);
  EXPECT_EQ(calls[4].string, sep);
}

// Fields 1 to the count are the model's fields, the count plus one is
// empty, and fields joined by the accepted occurrences rebuild the source.
TEST_F(NthFieldTest, FieldsAgreeWithCountAndModel) {
  // Few distinct bytes, so matches and near matches are frequent: 81, 82 and 95 are lead bytes,
  // 40, 41, 5C and 61 can be trails or stand alone, and 5C and 7C differ only in bit 5, as 41 and
  // 61 do, without being letters.
  const std::string alphabet =
      HexBytes("81 82 95 5C 5B 7C 40 41 61 42 62 2C B1 FD");
  std::mt19937 rng(4242);
  for (int round = 0; round < 1500; ++round) {
    std::string source(1 + rng() % 20, ' ');
    for (char& c : source) c = alphabet[rng() % alphabet.size()];
    std::string sep(1 + rng() % 3, ' ');
    for (char& c : sep) c = alphabet[rng() % alphabet.size()];
    // A random separator rarely occurs, so even rounds cut one from the source. It may begin on a
    // trail byte, where its bytes are present but need not count as a match.
    if (round % 2 == 0) {
      const size_t at = rng() % source.size();
      sep = source.substr(at, 1 + rng() % 3);
    }
    for (int32_t mode : {0, 1}) {
      const auto want = model::Fields(source, sep, mode);
      const auto hits = model::Occurrences(source, sep, mode);
      vok_StrCheckType(mode);
      const int32_t count = vok_CountFields(S(source), S(sep));
      ASSERT_EQ(count, static_cast<int32_t>(want.size())) << Show(source);
      std::string rebuilt;
      for (int32_t i = 1; i <= count + 1; ++i) {
        // Set again for each field, as the count or the previous lookup has used up mode 1.
        vok_StrCheckType(mode);
        const std::string field =
            host::StringText(vok_NthField(S(source), S(sep), i));
        ASSERT_EQ(vok_StrError(), 0);
        if (i > count) {
          EXPECT_EQ(field, "");
          break;
        }
        ASSERT_EQ(Show(field), Show(want[i - 1]))
            << Show(source) << " / " << Show(sep) << " #" << i;
        rebuilt += field;
        // The separator's bytes come from the source, not from sep, since a folded match may
        // differ in case: "1AB2ab3" cut at "ab" needs "AB" back first. The last field has no
        // separator after it, so hits is not read past its end.
        if (i < count) rebuilt += source.substr(hits[i - 1], sep.size());
      }
      ASSERT_EQ(rebuilt, source);
    }
    host::ResetHost();
  }
}

}  // namespace
