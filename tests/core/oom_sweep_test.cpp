// The out-of-memory sweep of every text operation: vok_CountFields and
// vok_NthField over separators of every kind, and all four operations with
// a separator of the verified kind under every mode, and the replacement's
// buffer paths in mode 0; the replacements with no output block kept, with
// a kept one too small for the result and with one large enough.
//
// For N = 1, 2, 3, ... the Nth heap request is refused, once and from then
// on. A refused call reports -108 with the failure result (count 0, the
// empty field, a null replacement), releases every block and matches every
// lock; a call that succeeds gives exactly the unrestricted result. The
// sweep goes on past the first success until the call no longer reaches
// the refused request, so a refusal that a retry absorbs does not end it
// early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fixture.h"
#include "tests/support/text_ops.h"

namespace {

using text_ops::Op;
using text_ops::Outcome;

const char* Name(Op op) { return text_ops::OpName(op); }

std::string Describe(const Outcome& o) {
  return "status " + std::to_string(o.status) + ", count " +
         std::to_string(o.count) + ", " +
         (o.isNull ? std::string("null") : Show(o.text));
}

// Every value of vok_StrCheckType's argument that matters: the stored
// modes 0, 1 (one-shot), 2 and -1 (sticky), and 65536 and 65537, whose low
// 16 bits select 0 and 1.
const int32_t kModes[] = {0, 1, 2, -1, 65536, 65537};

int16_t Stored(int32_t mode) {
  return static_cast<int16_t>(static_cast<uint16_t>(mode & 0xFFFF));
}

// The output block kept when each call of a sweep starts: none, one too
// small for any result, or one larger than every result here.
enum class Kept { None, TooSmall, Large };
constexpr uint32_t kLargeKept = uint32_t{1} << 16;

const char* Name(Kept kept) {
  return kept == Kept::None       ? "nothing kept"
         : kept == Kept::TooSmall ? "kept too small"
                                  : "kept large";
}

// Puts the kept block in place, outside the script and the requests a
// sweep counts.
void KeepBlock(Kept kept) {
  scripted_heap::Reset();
  if (kept == Kept::None)
    ReleasePluginOutput();
  else
    ASSERT_TRUE(KeepOutputBlock(kept == Kept::Large ? kLargeKept : 0));
}

// What a sweep saw: the refused calls of each variant, and the requests of
// the unrestricted call.
struct SweepResult {
  int refusedOnce = 0;
  int refusedFromThenOn = 0;
  int requests = 0;
};

class OomSweepTest : public LibraryTest {
 protected:
  static Outcome Call(Op op, const Text& source, const Text& sep,
                      const Text& with, int32_t field) {
    return text_ops::CallOp(op, S(source), S(sep), S(with), field);
  }

  static Outcome Failure(Op op) {
    Outcome o;
    o.status = StrErrNoMemory;
    o.isNull = op == Op::ReplaceAll || op == Op::Replace;
    return o;
  }

  // Runs the sweep for one call; failures are reported with `where`.
  static SweepResult Sweep(Op op, int32_t mode, const Text& source,
                           const Text& sep, const Text& with, int32_t field,
                           Kept kept = Kept::None) {
    const std::string where = std::string(Name(op)) + " mode " +
                              std::to_string(mode) + " source " +
                              Show(source.bytes) + " / " + Show(sep.bytes) +
                              " -> " + Show(with.bytes) + " field " +
                              std::to_string(field) + ", " + Name(kept);
    const int16_t after = Stored(mode) == 1 ? 0 : Stored(mode);
    SweepResult result;

    KeepBlock(kept);
    scripted_heap::Reset();
    vok_StrCheckType(mode);
    const Outcome want = Call(op, source, sep, with, field);
    result.requests = scripted_heap::RequestCount();
    EXPECT_NE(want.status, StrErrNoMemory) << where;
    EXPECT_EQ(LiveBlocksBesideKept(), 0) << where;
    EXPECT_EQ(gStrState.checkType, after) << where;

    for (bool fromThenOn : {false, true}) {
      int& refused = fromThenOn ? result.refusedFromThenOn : result.refusedOnce;
      // Refusals never add requests; the margin only guards the loop.
      const int limit = 2 * result.requests + 40;
      for (int n = 1;; ++n) {
        if (n > limit) {
          ADD_FAILURE() << where << ": request " << n << " still reached";
          break;
        }
        KeepBlock(kept);
        const unsigned char* const primed = gKeptOutput.data;
        scripted_heap::Reset();
        scripted_heap::RefuseRequest(n, fromThenOn);
        vok_StrCheckType(mode);
        const Outcome got = Call(op, source, sep, with, field);
        const bool reached = scripted_heap::RequestCount() >= n;
        const std::string at = where +
                               (fromThenOn ? ", from then on" : ", once") +
                               " from request " + std::to_string(n);
        EXPECT_EQ(LiveBlocksBesideKept(), 0) << at;
        // A kept block large enough stays, whatever was refused.
        if (kept == Kept::Large) {
          EXPECT_EQ(gKeptOutput.data, primed) << at;
          EXPECT_EQ(gKeptOutput.capacity, kLargeKept) << at;
        }
        EXPECT_TRUE(host::AllLocksMatched()) << at;
        EXPECT_EQ(gStrState.checkType, after) << at;
        EXPECT_EQ(gStrState.firstOnly, 0) << at;
        if (got.status == StrErrNoMemory) {
          ++refused;
          EXPECT_EQ(Describe(got), Describe(Failure(op))) << at;
          EXPECT_TRUE(reached) << at << ": -108 with nothing refused";
        } else {
          EXPECT_EQ(Describe(got), Describe(want)) << at;
        }
        host::ResetHost();
        if (!reached) {
          // Nothing was refused: the call ran as it did unrestricted.
          EXPECT_NE(got.status, StrErrNoMemory) << at;
          break;
        }
      }
    }
    ReleasePluginOutput();
    scripted_heap::Reset();
    return result;
  }
};

// Separators of every kind; only the verified kind (in mode 0) asks the
// heap for anything when counting or cutting fields: its two working
// buffers, each refusal of which fails the call.
TEST_F(OomSweepTest, CountAndNthFieldEverySeparatorKind) {
  const struct {
    Text source, sep;
    bool verifiedInModeZero;
  } cases[] = {
      {T("a,b,,c,"), T(","), false},                        // plain
      {H("61 5C 62 95 5C 63 5C"), H("5C"), false},          // exact
      {T("x,ab,AB,aB"), T(",ab"), false},                   // fold inner
      {T("1AB2ab3aB"), T("ab"), false},                     // fold letters
      {T("xa-bA-BxA-b"), T("a-b"), false},                  // fold lead
      {H("31 61 83 61 32 41 83 41"), H("61 83 41"), true},  // letter trail
      {H("61 82 61 2C 41 82 61 2C 61 82 41 2C 41 82 61"), H("41 82 61"), true},
      {H("31 58 82 61 32 58 82 41 33 58 82 61 34"), H("78 82 61"), true},
      {H("78 82"), H("78 82 61"), true},  // longer than the source
  };
  for (const auto& c : cases) {
    for (int32_t mode : kModes) {
      const int want = c.verifiedInModeZero && Stored(mode) == 0 ? 2 : 0;
      SweepResult r = Sweep(Op::Count, mode, c.source, c.sep, T(""), 0);
      EXPECT_EQ(r.requests, want) << Show(c.sep.bytes) << " mode " << mode;
      EXPECT_EQ(r.refusedOnce, want) << Show(c.sep.bytes) << " mode " << mode;
      EXPECT_EQ(r.refusedFromThenOn, want)
          << Show(c.sep.bytes) << " mode " << mode;
      // The first field, a middle and the last one, and one past the end.
      vok_StrCheckType(mode);
      const int32_t count = vok_CountFields(S(c.source), S(c.sep));
      host::ResetHost();
      for (int32_t field : {1, 2, count, count + 1}) {
        r = Sweep(Op::Nth, mode, c.source, c.sep, T(""), field);
        EXPECT_EQ(r.refusedOnce, want) << Show(c.sep.bytes) << " #" << field;
        EXPECT_EQ(r.refusedFromThenOn, want)
            << Show(c.sep.bytes) << " #" << field;
      }
    }
  }
}

// The argument checks come before any heap request: nothing to refuse.
TEST_F(OomSweepTest, ArgumentFailuresAskNothing) {
  const Text verified = H("41 82 61");
  for (int32_t mode : kModes) {
    const struct {
      Op op;
      Text source, sep;
      int32_t field;
    } cases[] = {
        {Op::Count, Null(), verified, 0},      {Op::Count, T("x"), Null(), 0},
        {Op::Nth, T("x"), verified, 0},        {Op::Nth, T("x"), verified, -1},
        {Op::Nth, T(""), verified, 1},         {Op::Nth, T("x"), T(""), 1},
        {Op::ReplaceAll, Null(), verified, 0}, {Op::Replace, T("x"), Null(), 0},
    };
    for (const auto& c : cases) {
      const SweepResult r = Sweep(c.op, mode, c.source, c.sep, T("#"), c.field);
      EXPECT_EQ(r.requests, 0) << Name(c.op) << " mode " << mode;
      EXPECT_EQ(r.refusedOnce + r.refusedFromThenOn, 0) << Name(c.op);
    }
  }
}

// All four operations with a separator of the verified kind, under every
// mode: in mode 0 it is verified (two working buffers for each scan, and
// for the replacement an output buffer when something is replaced); in the
// other modes it is an exact separator on character boundaries, whose
// replacement needs the output buffer only, and none when nothing is
// replaced.
TEST_F(OomSweepTest, VerifiedSeparatorUnderEveryMode) {
  const Text sep = H("41 82 61");
  const Text sources[] = {
      // Folded hits at 0, 4 and 12 (8 fails the verification); exact hits
      // at 4 and 12.
      H("61 82 61 2C 41 82 61 2C 61 82 41 2C 41 82 61"),
      // A folded hit only: exact modes find nothing.
      H("31 61 82 61 32"),
      // Hits only inside double-byte characters, and a rejected candidate.
      H("81 41 82 61 95 41 82 41"),
      // Eight hits for the verified kind, four of them exact.
      H("41 82 61 2C 61 82 61 2C 41 82 61 2C 61 82 61 2C 41 82 61 2C 61 82 "
        "61 2C 41 82 61 2C 61 82 61"),
  };
  const Text withs[] = {
      T(""),                                // shorter: one buffer, never grows
      T("###"),                             // as long: the same
      T("+"),                               // shorter by two
      Text{false, std::string(300, '=')},   // longer: counted first
      Text{false, std::string(1100, '%')},  // longer by more than 1 KB
  };
  for (int32_t mode : kModes) {
    const bool verified = Stored(mode) == 0;
    for (const Text& source : sources) {
      for (Op op : {Op::Count, Op::Nth}) {
        const SweepResult r = Sweep(op, mode, source, sep, T(""), 2);
        EXPECT_EQ(r.refusedFromThenOn, verified ? 2 : 0)
            << Name(op) << " mode " << mode << " " << Show(source.bytes);
      }
      vok_StrCheckType(mode);
      const bool occurs = vok_CountFields(S(source), S(sep)) > 1;
      for (const Text& with : withs) {
        for (Op op : {Op::ReplaceAll, Op::Replace}) {
          for (Kept kept : {Kept::None, Kept::TooSmall, Kept::Large}) {
            const SweepResult r = Sweep(op, mode, source, sep, with, 0, kept);
            // Refusing every request fails the call whenever it asks at
            // all. The verified kind's scan always asks for its two
            // buffers; an output buffer is asked for only when something
            // is replaced, and not when the kept block holds the result.
            const bool output = occurs && kept != Kept::Large;
            EXPECT_EQ(r.refusedFromThenOn > 0, r.requests > 0) << Name(op);
            EXPECT_EQ(r.requests > (verified ? 2 : 0), output)
                << Name(op) << " mode " << mode << " " << Show(source.bytes)
                << ", " << Name(kept);
            if (verified) {
              EXPECT_GE(r.requests, 2) << Name(op) << " " << Show(source.bytes);
            }
          }
        }
      }
    }
  }
}

// The replacement's buffer paths: a longer new string counted first, one
// not longer, a folding old string, and the verified kind scanned twice.
// Each replaces something, so each asks for its output buffer, unless the
// kept block is large enough; one too small is released and the request
// made all the same.
TEST_F(OomSweepTest, ReplacementBufferPaths) {
  const struct {
    Text source, old, with;
  } cases[] = {
      {Text{false, std::string(3000, ',')}, T(","), T("==")},
      {T("a,b,c"), T(","), T("")},
      {Text{false, "xAbyabz" + std::string(2100, 'b')}, T("AB"), T("---")},
      {H("61 82 61 2C 41 82 61 2C 61 82 41"), H("41 82 61"),
       Text{false, std::string(700, '+')}},
      {H("61 82 61 2C 41 82 61"), H("41 82 61"), T("+")},
      // More occurrences than the count keeps: the copy's second scan.
      {Text{false,
            [] {
              std::string s;
              for (int i = 0; i < 1100; ++i) s += "\x41\x82\x61,";
              return s;
            }()},
       H("41 82 61"), T("++++")},
  };
  for (const auto& c : cases) {
    for (Op op : {Op::ReplaceAll, Op::Replace}) {
      const SweepResult r = Sweep(op, 0, c.source, c.old, c.with, 0);
      EXPECT_GE(r.refusedOnce, 1) << Name(op) << " " << Show(c.source.bytes);
      EXPECT_GE(r.refusedFromThenOn, 1) << Name(op);
      const SweepResult small =
          Sweep(op, 0, c.source, c.old, c.with, 0, Kept::TooSmall);
      EXPECT_EQ(small.requests, r.requests) << Name(op);
      EXPECT_GE(small.refusedFromThenOn, 1) << Name(op);
      const SweepResult large =
          Sweep(op, 0, c.source, c.old, c.with, 0, Kept::Large);
      EXPECT_EQ(large.requests, r.requests - 1) << Name(op);
    }
  }
}

// Mode 1 is used up by a call that runs out of memory, and the sticky
// modes stay.
TEST_F(OomSweepTest, ModeRuleHoldsOnTheFailurePath) {
  const Text source = H("61 82 61 2C 41 82 61");
  const Text sep = H("41 82 61");
  for (Op op : {Op::Count, Op::Nth, Op::ReplaceAll, Op::Replace}) {
    for (int32_t mode : {1, 2, -1, 65537}) {
      scripted_heap::Reset();
      scripted_heap::RefuseRequest(1, true);
      vok_StrCheckType(mode);
      const Outcome got = Call(op, source, sep, T("=="), 1);
      // The exact modes ask for nothing but the replacement's buffer.
      const bool asks = op == Op::ReplaceAll || op == Op::Replace;
      EXPECT_EQ(got.status, asks ? StrErrNoMemory : 0) << Name(op) << mode;
      EXPECT_EQ(gStrState.checkType, Stored(mode) == 1 ? 0 : Stored(mode))
          << Name(op) << " mode " << mode;
      EXPECT_EQ(scripted_heap::LiveBlocks(), 0);
    }
    // Mode 0 after mode 1 was used up: the verified kind, refused.
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(1, true);
    vok_StrCheckType(1);
    Call(op, T(""), sep, T("=="), 1);  // uses mode 1 up, asks nothing
    EXPECT_EQ(gStrState.checkType, 0);
    const Outcome got = Call(op, source, sep, T("=="), 1);
    EXPECT_EQ(Describe(got), Describe(Failure(op))) << Name(op);
    EXPECT_EQ(scripted_heap::LiveBlocks(), 0);
    host::ResetHost();
  }
  scripted_heap::Reset();
}

}  // namespace
