// vok_ReplaceAll and vok_Replace: results, the sizes asked of the heap,
// every refusal of the heap, and the relation with counting.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/oracle/naive_model.h"
#include "tests/support/fixture.h"

namespace {

enum Method { All, First };

std::string Repeat(const std::string& unit, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += unit;
  return s;
}

struct ReplaceCase {
  Method method;
  int32_t mode;
  Text source, oldString, newString;
  Text result;  // Null() for no string built
  int32_t status;
};

class ReplaceTest : public LibraryTest {
 protected:
  static HostString Call(Method method, HostString s, HostString o,
                         HostString w) {
    return method == All ? vok_ReplaceAll(s, o, w) : vok_Replace(s, o, w);
  }
};

TEST_F(ReplaceTest, CaseTable) {
  const ReplaceCase cases[] = {
      {All, 0, Null(), T(","), T("x"), Null(), StrErrNoSource},
      {First, 0, T(""), Null(), Null(), Null(), StrErrNoSource},
      {All, 0, T("abc"), Null(), T("x"), T("abc"), StrErrNoOldString},
      {First, 2, T("abc"), T(""), T("x"), T("abc"), StrErrNoOldString},
      {All, 0, T("a,b,c"), T(","), T("=="), T("a==b==c"), 0},
      {First, 0, T("a,b,c"), T(","), T("=="), T("a==b,c"), 0},
      {All, 0, T("a,b,c"), T(","), Null(), T("abc"), 0},
      // A record with a buffer but a negative length holds no text.
      {All, 0, NegativeLength(-1), T(","), T("x"), Null(), StrErrNoSource},
      {First, 0, NegativeLength(INT32_MIN), T(","), T("x"), Null(),
       StrErrNoSource},
      {All, 0, T("a,b"), NegativeLength(-1), T("x"), T("a,b"),
       StrErrNoOldString},
      {First, 0, T("a,b"), NegativeLength(INT32_MIN), T("x"), T("a,b"),
       StrErrNoOldString},
      {All, 0, T("a,b,c"), T(","), NegativeLength(-1), T("abc"), 0},
      {First, 0, T("a,b,c"), T(","), NegativeLength(INT32_MIN), T("ab,c"), 0},
      // So does a record with a length but no buffer.
      {All, 0, NoBuffer(), T(","), T("x"), Null(), StrErrNoSource},
      {First, 0, T("a,b"), NoBuffer(), T("x"), T("a,b"), StrErrNoOldString},
      {All, 0, T("a,b,c"), T(","), NoBuffer(), T("abc"), 0},
      {All, 0, T(",a,"), T(","), T("-"), T("-a-"), 0},
      {All, 0, T("a,,b"), T(","), T("--"), T("a----b"), 0},
      {All, 0, T("aaaa"), T("aa"), T("b"), T("bb"), 0},
      {All, 0, T("a---b"), T("--"), T("+"), T("a+-b"), 0},
      {All, 0, T("abc"), T("abcd"), T("x"), T("abc"), 0},
      {All, 0, T("abc"), T("abc"), T(""), T(""), 0},
      {All, 0, T("abc"), T("abc"), T("xyz"), T("xyz"), 0},
      {First, 0, T("abc"), T("q"), T("Z"), T("abc"), 0},
      {All, 0, T("xAbyabz"), T("ab"), T("-"), T("x-y-z"), 0},
      {First, 0, T("xAbyabz"), T("ab"), T("-"), T("x-yabz"), 0},
      {All, 1, T("xAbyabz"), T("ab"), T("-"), T("xAby-z"), 0},
      {First, 1, T("xAbyabz"), T("ab"), T("-"), T("xAby-z"), 0},
      {All, 2, T("xAbyabz"), T("ab"), T("-"), T("xAby-z"), 0},
      {All, 0, T("Hello"), T("L"), T(""), T("Heo"), 0},
      {All, 0, T("Hello"), T("l"), T("LL"), T("HeLLLLo"), 0},
      // Dense one-byte occurrences far from the ends go through the
      // expansion table: a new string of two different bytes, in order.
      {All, 0, T(Repeat("a,", 200)), T(","), T("XY"), T(Repeat("aXY", 200)), 0},
      {All, 0, T("x,ab,AB"), T(",ab"), T("+"), T("x++"), 0},
      {All, 1, T("x,ab,AB"), T(",ab"), T("+"), T("x+,AB"), 0},
      {All, 0, H("61 5C 62 95 5C 63 5C 64"), H("5C"), H("2F"),
       H("61 2F 62 95 5C 63 2F 64"), 0},
      {First, 0, H("95 5C 61 5C 62"), H("5C"), H("2F"), H("95 5C 61 2F 62"), 0},
      // 5C 5C never matches on the trail of 95 5C: the character survives.
      {All, 0, H("95 5C 5C"), H("5C 5C"), H("2F"), H("95 5C 5C"), 0},
      {All, 1, H("95 5C 5C"), H("5C 5C"), H("2F"), H("95 5C 5C"), 0},
      {All, 0, H("83 82 A2"), H("82 A2"), H("2B"), H("83 82 A2"), 0},
      // 61 83 41 needs 83 41 byte for byte; A 83 41 matches folded.
      {All, 0, H("31 61 83 61"), H("61 83 41"), H("23"), H("31 61 83 61"), 0},
      {All, 0, H("31 41 83 41"), H("61 83 41"), H("23"), H("31 23"), 0},
      {All, 0, H("31 58 82 61 32 58 82 41 33"), H("78 82 61"), H("23"),
       H("31 23 32 58 82 41 33"), 0},
      {All, 1, H("31 58 82 61 32 58 82 41 33"), H("78 82 61"), H("23"),
       H("31 58 82 61 32 58 82 41 33"), 0},
  };
  for (const ReplaceCase& c : cases) {
    vok_StrCheckType(c.mode);
    HostString result =
        Call(c.method, S(c.source), S(c.oldString), S(c.newString));
    const std::string where = Show(c.source.bytes) + " / " +
                              Show(c.oldString.bytes) + " -> " +
                              Show(c.newString.bytes);
    if (c.result.null) {
      EXPECT_EQ(result, nullptr) << where;
    } else {
      ASSERT_NE(result, nullptr) << where;
      EXPECT_EQ(Show(host::StringText(result)), Show(c.result.bytes)) << where;
    }
    EXPECT_EQ(vok_StrError(), c.status) << where;
    EXPECT_EQ(gStrState.checkType, c.mode == 1 ? 0 : c.mode) << where;
  }
}

// What the heap is asked for: one request of exactly the result's length
// plus one when the new string is longer (the occurrences are counted
// first), the source's length plus one when it is not, and no output
// buffer at all when nothing is accepted, for every kind: the result is
// then the host's copy of the source's own bytes. The verified kind's scan
// asks for its two working buffers of L + 1 bytes each time it runs. Each
// case starts with no output block kept.
TEST_F(ReplaceTest, AsksTheHeapForExactlyWhatTheResultNeeds) {
  const std::string commas(3073, ',');
  const std::string verifiedHits = HexBytes("41 82 61 2C 61 82 61");
  std::string manyVerifiedHits;  // 1,040 occurrences
  for (int i = 0; i < 520; ++i) manyVerifiedHits += verifiedHits;
  const struct {
    Method method;
    int32_t mode;
    std::string source, old, with;
    std::vector<size_t> sizes;
  } cases[] = {
      {All, 0, "a,b,c", ",", ";", {6}},
      {First, 0, "a,b,c", ",", ";", {6}},
      {All, 0, "a,,b", ",,", "", {5}},
      {All, 0, commas, ",", "==", {3073 + 3073 + 1}},
      // Past the 1,024 occurrences kept while counting, the 1,024th not
      // the last of its block; and exactly one more than are kept.
      {All, 0, "x" + Repeat("a,", 1500), ",", "==", {3001 + 1500 + 1}},
      {All, 0, "x" + Repeat("a,", 1025), ",", "==", {2051 + 1025 + 1}},
      {All, 0, "a,b,c", ",", "====", {5 + 2 * 3 + 1}},
      {First, 0, "a,b,c", ",", "====", {5 + 3 + 1}},
      {First, 0, commas, ",", "==", {3073 + 1 + 1}},
      // One accepted 5C; the one inside 95 5C is not counted.
      {All, 0, HexBytes("95 5C 61 5C"), "\\", "//", {4 + 1 + 1}},
      {All, 0, verifiedHits, HexBytes("41 82 61"), "####", {4, 4, 7 + 2 + 1}},
      // More occurrences than the count keeps: a second scan copies, with
      // buffers of its own.
      {All,
       0,
       manyVerifiedHits,
       HexBytes("41 82 61"),
       "####",
       {4, 4, 7 * 520 + 2 * 520 + 1, 4, 4}},
      {First, 0, verifiedHits, HexBytes("41 82 61"), "####", {4, 4, 7 + 1 + 1}},
      {All, 0, verifiedHits, HexBytes("41 82 61"), "#", {4, 4, 8}},
      // Nothing accepted, kind by kind, with a longer and a shorter new
      // string.
      {All, 0, "abc", ",", "==", {}},
      {First, 0, "abc", ",", "", {}},
      {All, 0, HexBytes("95 5C 41"), "\\", "==", {}},
      {All, 2, HexBytes("95 5C 41"), "\\", "", {}},
      {All, 0, "x;ab,a", ",ab", "====", {}},
      {All, 0, "a-b", "ab", "===", {}},
      {First, 0, "ab-a", "a-b", "====", {}},
      {All, 0, HexBytes("41 82 41"), HexBytes("41 82 61"), "####", {4, 4}},
      {First, 0, HexBytes("41 82 41"), HexBytes("41 82 61"), "", {4, 4}},
  };
  for (const auto& c : cases) {
    const std::string where =
        Show(c.source) + " / " + Show(c.old) + " -> " + Show(c.with);
    ReleasePluginOutput();
    scripted_heap::Reset();
    vok_StrCheckType(c.mode);
    HostString source = S(c.source);
    host::ClearHostCalls();
    const std::string got =
        host::StringText(Call(c.method, source, S(c.old), S(c.with)));
    EXPECT_EQ(vok_StrError(), 0) << where;
    EXPECT_EQ(Show(got), Show(model::Replaced(c.source, c.old, c.with, c.mode,
                                              c.method == First)))
        << where;
    EXPECT_EQ(scripted_heap::RequestedSizes(), c.sizes) << where;
    // Nothing accepted: the host copies straight from the source.
    const bool replaced = got != c.source;
    for (const host::HostCall& call : host::HostCalls()) {
      if (call.kind == host::CallKind::Build) {
        EXPECT_EQ(call.address == source->buffer + 1, !replaced) << where;
      }
    }
    host::ResetHost();
  }
}

// A result that would pass the longest host string (2147483647 bytes) is
// refused after the count, before any output buffer is asked for; one of
// exactly that length is asked for once (and refused here by the script,
// so that the test needs no 2 GiB).
TEST_F(ReplaceTest, RefusesAResultPastTheLongestHostStringBeforeAskingForIt) {
  const std::string with((size_t{1} << 20) + 1, '#');  // d = 2^20
  const auto withHits = [](size_t length, size_t hits) {
    std::string source(length, 'x');
    for (size_t i = 0; i < hits; ++i) source[i * 2] = ',';
    return source;
  };
  const struct {
    std::string source;
    std::vector<size_t> sizes;
  } cases[] = {
      // 2048 + 2048 * 2^20 bytes.
      {std::string(2048, ','), {}},
      // 2^20 - 1 + 2047 * 2^20 = 2147483647 bytes, and one more.
      {withHits((size_t{1} << 20) - 1, 2047), {size_t{1} << 31}},
      {withHits(size_t{1} << 20, 2047), {}},
  };
  for (const auto& c : cases) {
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(1, true);
    EXPECT_EQ(vok_ReplaceAll(S(c.source), S(","), S(with)), nullptr);
    EXPECT_EQ(vok_StrError(), StrErrNoMemory);
    EXPECT_EQ(scripted_heap::RequestedSizes(), c.sizes) << c.source.size();
    host::ResetHost();
  }
  scripted_heap::Reset();
}

// The output block is kept between calls: a later result that fits is
// written into it with no request, one that does not releases it and asks
// for its own exact size, and a block for more than kKeptOutputMost bytes
// is released when the call ends.
TEST_F(ReplaceTest, KeepsItsOutputBlockUpToTheBound) {
  host::KeepBuildBytes(false);  // no copy of the large results in the log
  const auto replace = [](const std::string& source, const char* with) {
    std::string want = source;
    for (size_t at = want.find(','); at != std::string::npos;
         at = want.find(',', at + std::strlen(with)))
      want.replace(at, 1, with);
    const HostString got = vok_ReplaceAll(S(source), S(","), S(with));
    EXPECT_EQ(vok_StrError(), 0);
    EXPECT_TRUE(host::StringBytes(got) == want) << source.size() << " bytes";
    host::ResetHost();
  };
  const struct {
    std::string source;
    const char* with;
    std::vector<size_t> sizes;
    uint32_t kept;  // capacity after the call; 0 for none
  } cases[] = {
      {"a,b,c", "=", {6}, 5},
      {"a,b", "==", {}, 5},     // 4 bytes fit
      {"a,bc", "===", {7}, 6},  // 6 do not
      {std::string(kKeptOutputMost - 2, 'x') + ",",
       "==",
       {size_t{kKeptOutputMost} + 1},
       kKeptOutputMost},
      {std::string(kKeptOutputMost - 1, 'y') + ",",
       "==",
       {size_t{kKeptOutputMost} + 2},
       0},
      {"a,b,c", ";", {6}, 5},
  };
  for (const auto& c : cases) {
    const std::string where =
        std::to_string(c.source.size()) + " bytes -> " + c.with;
    scripted_heap::Reset();
    replace(c.source, c.with);
    EXPECT_EQ(scripted_heap::RequestedSizes(), c.sizes) << where;
    EXPECT_EQ(gKeptOutput.capacity, c.kept) << where;
    EXPECT_EQ(gKeptOutput.data != nullptr, c.kept != 0) << where;
    EXPECT_EQ(scripted_heap::LiveBlocks(), c.kept != 0 ? 1 : 0) << where;
  }
  host::KeepBuildBytes(true);
}

// The result is built while all three strings are held.
TEST_F(ReplaceTest, BuildsBeforeUnlockingInOrder) {
  HostString s = S("a,b"), o = S(","), w = S(";");
  host::ClearHostCalls();
  vok_Replace(s, o, w);
  std::vector<host::CallKind> kinds;
  for (const auto& call : host::HostCalls()) kinds.push_back(call.kind);
  using K = host::CallKind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Lock, K::Lock, K::Lock, K::Build,
                                   K::Unlock, K::Unlock, K::Unlock}));
  EXPECT_EQ(host::HostCalls()[4].string, s);
  EXPECT_EQ(host::HostCalls()[6].string, w);
}

// ReplaceAll makes one replacement fewer than the count of fields, Replace
// one when there are at least two fields; both agree with the model.
TEST_F(ReplaceTest, AgreesWithCountingAndTheModel) {
  const std::string alphabet = HexBytes("81 95 5C 40 41 61 62 2C B1 FD 82");
  std::mt19937 rng(2024);
  for (int round = 0; round < 1500; ++round) {
    // Long enough for runs and new strings of every copy width up to past
    // 32 bytes, and a new string of distinct bytes, so that a run copied
    // from a wrong offset shows.
    std::string source(1 + rng() % (round % 4 == 0 ? 90 : 20), ' ');
    for (char& c : source) c = alphabet[rng() % alphabet.size()];
    std::string old(1 + rng() % 3, ' ');
    for (char& c : old) c = alphabet[rng() % alphabet.size()];
    if (round % 2 == 0)
      old = source.substr(rng() % source.size(), 1 + rng() % 3);
    const std::string with =
        round % 3 == 0 ? ""
                       : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ#")
                             .substr(0, rng() % (round % 4 == 0 ? 38 : 4));
    for (int32_t mode : {0, 1}) {
      vok_StrCheckType(mode);
      const int32_t count = vok_CountFields(S(source), S(old));
      for (Method method : {All, First}) {
        vok_StrCheckType(mode);
        const std::string got =
            host::StringText(Call(method, S(source), S(old), S(with)));
        ASSERT_EQ(vok_StrError(), 0);
        ASSERT_EQ(Show(got), Show(model::Replaced(source, old, with, mode,
                                                  method == First)))
            << Show(source) << " / " << Show(old) << " mode " << mode;
        const size_t made = method == All ? count - 1 : (count >= 2 ? 1 : 0);
        ASSERT_EQ(got.size(),
                  source.size() + made * with.size() - made * old.size());
      }
    }
    host::ResetHost();
  }
}

// An output of 8 MiB or more is advised for huge pages on Linux: the
// advice moves no byte of it.
TEST_F(ReplaceTest, ResultsPastTheHugePageAdviceSizeAreExact) {
  const size_t pairs = size_t{3} << 20;  // a 9 MiB result
  HostString result =
      vok_ReplaceAll(S(T(Repeat("a,", pairs))), S(T(",")), S(T("==")));
  EXPECT_EQ(vok_StrError(), 0);
  EXPECT_TRUE(host::StringText(result) == Repeat("a==", pairs));
}

// The replacements read their strings only once they hold them: a host
// may move a string's text when it locks it.
TEST_F(ReplaceTest, ReadsItsStringsAfterLockingThem) {
  host::SetLockMovesText(true);
  EXPECT_EQ(host::StringText(vok_ReplaceAll(S("a,b,c"), S(","), S(";"))),
            "a;b;c");
  EXPECT_EQ(host::StringText(vok_Replace(S("a,b,c"), S(","), S(";"))), "a;b,c");
  host::SetLockMovesText(false);
}

TEST_F(ReplaceTest, FirstOnlyEndsWithTheCall) {
  vok_Replace(S("a,b,c"), S(","), S(";"));
  EXPECT_EQ(gStrState.firstOnly, 0);
  vok_Replace(nullptr, S(","), S(";"));  // a failing call too
  EXPECT_EQ(gStrState.firstOnly, 0);
  EXPECT_EQ(host::StringText(vok_ReplaceAll(S("a,b,c"), S(","), S(";"))),
            "a;b;c");
}

}  // namespace
