// vok_ReplaceAll and vok_Replace: results, buffer sizing and growth, every
// refusal of the heap, and the relation with counting.
#include <gtest/gtest.h>

#include <random>

#include "ops/output_buffer.h"
#include "tests/support/fixture.h"
#include "tests/support/naive_model.h"

namespace {

enum Method { All, First };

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
  // The sizes of the heap requests for one call that replaces every byte
  // of `source`, or only the first, with `with`.
  static std::vector<size_t> Requests(const std::string& source,
                                      const std::string& old,
                                      const std::string& with, Method method,
                                      int refuseFrom) {
    scripted_heap::Reset();
    if (refuseFrom > 0) scripted_heap::RefuseRequest(refuseFrom, true);
    Call(method, host::MakeString(source), host::MakeString(old),
         host::MakeString(with));
    std::vector<size_t> sizes = scripted_heap::RequestedSizes();
    scripted_heap::Reset();
    return sizes;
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

// Sizes asked of the heap while it refuses every request: the first
// request holds the growth of K replacements, and each retry halves it.
TEST_F(ReplaceTest, FirstRequestAndItsRetries) {
  const std::string source(10, ',');
  const size_t n = source.size();
  const struct {
    size_t newLength;
    Method method;
    std::vector<size_t> steps;  // the values of G tried
  } cases[] = {
      {1, All, {}},
      {0, First, {}},
      {2, All, {1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1}},
      {4, All, {1023, 510, 255, 126, 63, 30, 15, 6, 3}},
      {301, All, {900, 300}},
      {1025, All, {1024}},
      {2000, All, {1999}},
      {2, First, {2, 1}},
      {6, First, {5}},
  };
  for (const auto& c : cases) {
    std::vector<size_t> want;
    for (size_t g : c.steps) want.push_back(n + g + 1);
    if (c.steps.empty()) want.push_back(n + 1);
    EXPECT_EQ(Requests(source, ",", std::string(c.newLength, '#'), c.method, 1),
              want)
        << "new length " << c.newLength;
  }
}

// With d = 1 the buffer first grows by G = 1024 after the 1024th
// replacement, then each growth doubles the one before.
TEST_F(ReplaceTest, GrowsAfterEveryKthReplacementInDoublingSteps) {
  for (size_t hits : {1023, 1024, 3072, 3073}) {
    const std::string source(hits, ',');
    std::vector<size_t> want = {hits + 1025};
    size_t capacity = hits + 1025, step = 1024, made = 1024;
    while (made <= hits) {
      capacity += step;
      want.push_back(capacity);
      step *= 2;
      made += step;
    }
    EXPECT_EQ(Requests(source, ",", "==", All, 0), want) << hits;
  }
  // No growth for a new string that is not longer.
  EXPECT_EQ(Requests(std::string(5000, ','), ",", ";", All, 0),
            std::vector<size_t>{5001});
  // An exact old string that occurs nowhere needs no buffer at all.
  EXPECT_TRUE(Requests("abcdef", "%", "zz", All, 0).empty());
}

// Refuse the Nth heap request, once and from then on, for N = 1, 2, ...
// until the call succeeds: every refused call gives null and -108 with
// every block released; the call that succeeds matches the unrestricted
// result.
TEST_F(ReplaceTest, OutOfMemorySweep) {
  const struct {
    std::string source, old, with;
  } cases[] = {
      {std::string(3000, ','), ",", "=="},  // growths
      {"a,b,c", ",", ""},                   // not longer
      {"xAbyabz" + std::string(2100, 'b'), "AB", "---"},
      {HexBytes("61 82 61 2C 41 82 61 2C 61 82 41"), HexBytes("41 82 61"),
       std::string(700, '+')},  // verified kind
  };
  for (const auto& c : cases) {
    for (Method method : {All, First}) {
      scripted_heap::Reset();
      const std::string want =
          host::StringText(Call(method, S(c.source), S(c.old), S(c.with)));
      ASSERT_EQ(vok_StrError(), 0);
      for (bool fromThenOn : {true, false}) {
        for (int n = 1;; ++n) {
          ASSERT_LT(n, 100);
          scripted_heap::Reset();
          scripted_heap::RefuseRequest(n, fromThenOn);
          HostString result = Call(method, S(c.source), S(c.old), S(c.with));
          EXPECT_EQ(scripted_heap::LiveBlocks(), 0);
          EXPECT_TRUE(host::AllLocksMatched());
          if (vok_StrError() == 0) {
            EXPECT_EQ(host::StringText(result), want);
            break;
          }
          EXPECT_EQ(vok_StrError(), StrErrNoMemory) << n;
          // A refusal that a smaller first request can absorb still
          // succeeds; any other gives null.
          EXPECT_EQ(result, nullptr) << n;
        }
      }
      host::ResetHost();
    }
  }
}

TEST_F(ReplaceTest, BuiltStringOfAnotherLengthIsOutOfMemory) {
  for (host::BuildMode mode :
       {host::BuildMode::ReturnNull, host::BuildMode::WrongLength}) {
    host::SetBuildMode(mode);
    HostString result = vok_ReplaceAll(S("a,b"), S(","), S(";"));
    EXPECT_EQ(vok_StrError(), StrErrNoMemory);
    EXPECT_EQ(result == nullptr, mode == host::BuildMode::ReturnNull);
    // The copy paths do not compare lengths.
    vok_ReplaceAll(S("a,b"), S("%"), S(";"));
    EXPECT_EQ(vok_StrError(), 0);
    vok_ReplaceAll(S("a,b"), S(""), S(";"));
    EXPECT_EQ(vok_StrError(), StrErrNoOldString);
  }
  host::SetBuildMode(host::BuildMode::Normal);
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
    std::string source(1 + rng() % 20, ' ');
    for (char& c : source) c = alphabet[rng() % alphabet.size()];
    std::string old(1 + rng() % 3, ' ');
    for (char& c : old) c = alphabet[rng() % alphabet.size()];
    if (round % 2 == 0)
      old = source.substr(rng() % source.size(), 1 + rng() % 3);
    const std::string with = round % 3 == 0 ? "" : std::string(rng() % 4, '#');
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

TEST_F(ReplaceTest, FirstOnlyEndsWithTheCall) {
  vok_Replace(S("a,b,c"), S(","), S(";"));
  EXPECT_EQ(gStrState.firstOnly, 0);
  vok_Replace(nullptr, S(","), S(";"));  // a failing call too
  EXPECT_EQ(gStrState.firstOnly, 0);
  EXPECT_EQ(host::StringText(vok_ReplaceAll(S("a,b,c"), S(","), S(";"))),
            "a;b;c");
}

}  // namespace

namespace {

// Room is never asked for past the longest string the host can hold
// (2147483647 bytes, plus the byte that stays unwritten).
TEST_F(ReplaceTest, NoRoomIsAskedForPastTheLongestHostString) {
  OutputBuffer out;
  scripted_heap::RefuseRequest(1, true);
  EXPECT_FALSE(ObtainOutputBuffer(&out, 2147483000u, 1, 3, false));
  const std::vector<size_t>& sizes = scripted_heap::RequestedSizes();
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes[0], 2147483648u);  // 2147483000 + 1024 + 1, cut
  EXPECT_EQ(sizes[1], 2147483000u + 512 + 1);
  for (size_t size : sizes) EXPECT_LE(size, 2147483648u);
}

}  // namespace
