// vok_CountFields, called as the host calls it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "tests/support/fixture.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

struct CountCase {
  int32_t mode;
  Text source;
  Text separator;
  int32_t count;
  int32_t status;
};

class CountFieldsTest : public LibraryTest {};

TEST_F(CountFieldsTest, CaseTable) {
  const CountCase cases[] = {
      {0, Null(), T(","), 0, StrErrNoSource},
      {0, T(""), Null(), 0, StrErrNoSource},
      {0, T("abc"), Null(), 1, StrErrNoSeparator},
      {0, T("abc"), T(""), 1, StrErrNoSeparator},
      // A record with a buffer but a negative length holds no text.
      {0, NegativeLength(-1), T(","), 0, StrErrNoSource},
      {0, NegativeLength(INT32_MIN), T(","), 0, StrErrNoSource},
      {0, T("x,y"), NegativeLength(-1), 1, StrErrNoSeparator},
      {0, T("x,y"), NegativeLength(INT32_MIN), 1, StrErrNoSeparator},
      // So does a record with a length but no buffer.
      {0, NoBuffer(), T(","), 0, StrErrNoSource},
      {0, T("x,y"), NoBuffer(), 1, StrErrNoSeparator},
      {0, T("a,b"), T(","), 2, 0},
      {0, T("a,b,,c"), T(","), 4, 0},
      {0, T(","), T(","), 2, 0},
      {0, T(",a"), T(","), 2, 0},
      {0, T("a,"), T(","), 2, 0},
      {0, T("abc"), T("abcd"), 1, 0},
      {0, T("abc"), T("abc"), 2, 0},
      {0, T("a---b"), T("--"), 2, 0},
      {0, T("aaaa"), T("aa"), 3, 0},
      {0, T("ababab"), T("abab"), 2, 0},  // four bytes, overlapping
      // 150 pairs 81 81 after the 61, the run crossing whole blocks of
      // lead bytes.
      {0, T("a" + std::string(300, '\x81')), H("81 81"), 151, 0},
      {0, T("1AB2ab3"), T("ab"), 3, 0},
      {2, T("1AB2ab3"), T("ab"), 2, 0},
      {1, T("1AB2ab3"), T("ab"), 2, 0},
      {0, T("x,ab,AB"), T(",ab"), 3, 0},
      // Only letters fold: @ and ` differ in bit 5 too.
      {0, T("xa`b,A@B"), T("a@b"), 2, 0},
      {1, T("x,ab,AB"), T(",ab"), 2, 0},
      {0, H("61 5C 62 95 5C 63"), H("5C"), 2, 0},
      {0, H("61 5C 62 95 5C 63 5C 64"), H("5C"), 3, 0},
      {0, H("83 82 A2"), H("82 A2"), 1, 0},
      // A separator beginning with a possible trail byte never matches
      // inside a double-byte character, under either rule.
      {0, H("95 5C 5C"), H("5C 5C"), 1, 0},
      {1, H("95 5C 5C"), H("5C 5C"), 1, 0},
      // 83 41 must match exactly: 61 83 61 holds another character.
      {0, H("31 61 83 61 32"), H("61 83 41"), 1, 0},
      {0, H("31 41 83 41 32"), H("61 83 41"), 2, 0},
      {0, H("31 58 82 61 32 58 82 41 33"), H("78 82 61"), 2, 0},
      {0, H("31 58 82 61 32 58 82 41 33 58 82 61 34"), H("78 82 61"), 3, 0},
      {1, H("31 58 82 61 32 58 82 41 33 58 82 61 34"), H("78 82 61"), 1, 0},
      {0, H("95 5C 95 5C"), H("5C"), 1, 0},  // only inside characters
      // The edges of the lead-byte ranges 81-9F and E0-FC: a lead byte
      // protects the 5C after it, its neighbours outside do not.
      {0, H("9F 5C"), H("5C"), 1, 0},
      {0, H("E0 5C"), H("5C"), 1, 0},
      {0, H("FC 5C"), H("5C"), 1, 0},
      {0, H("A0 5C"), H("5C"), 2, 0},
      {0, H("DF 5C"), H("5C"), 2, 0},
      {0, H("FD 5C"), H("5C"), 2, 0},
  };
  for (const CountCase& c : cases) {
    vok_StrCheckType(c.mode);
    EXPECT_EQ(vok_CountFields(S(c.source), S(c.separator)), c.count)
        << Show(c.source.bytes) << " / " << Show(c.separator.bytes) << " mode "
        << c.mode;
    EXPECT_EQ(vok_StrError(), c.status) << Show(c.source.bytes);
    EXPECT_EQ(gStrState.checkType, c.mode == 1 ? 0 : c.mode);
  }
}

TEST_F(CountFieldsTest, LocksBothStringsInOrderOnEveryPath) {
  for (HostString source : {S("a,b"), static_cast<HostString>(nullptr)}) {
    host::ClearHostCalls();
    HostString sep = S(",");
    vok_CountFields(source, sep);
    const auto& calls = host::HostCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, host::CallKind::Lock);
    EXPECT_EQ(calls[0].string, source);
    EXPECT_EQ(calls[1].string, sep);
    EXPECT_EQ(calls[2].kind, host::CallKind::Unlock);
    EXPECT_EQ(calls[2].string, source);
    EXPECT_EQ(calls[3].string, sep);
  }
}

#if defined(__linux__)
// 2^31 bytes of commas in 1 MiB of memory: one 1 MiB file of commas mapped
// again and again at consecutive addresses. Empty when the system refuses,
// with the reason in *why.
class CommaMapping {
 public:
  static constexpr size_t kChunk = size_t{1} << 20;
  static constexpr size_t kSize = size_t{1} << 31;
  explicit CommaMapping(std::string* why) {
    const int fd = memfd_create("commas", 0);
    if (fd < 0) {
      *why = std::string("memfd_create: ") + std::strerror(errno);
      return;
    }
    const std::string commas(kChunk, ',');
    void* base = MAP_FAILED;
    if (write(fd, commas.data(), kChunk) != static_cast<ssize_t>(kChunk)) {
      *why = std::string("writing the commas: ") + std::strerror(errno);
    } else {
      base = mmap(nullptr, kSize, PROT_NONE,
                  MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (base == MAP_FAILED)
        *why =
            std::string("no 2 GiB of address space: ") + std::strerror(errno);
    }
    if (base != MAP_FAILED) {
      base_ = static_cast<unsigned char*>(base);
      for (size_t at = 0; at < kSize && why->empty(); at += kChunk)
        if (mmap(base_ + at, kChunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd,
                 0) == MAP_FAILED)
          *why = std::string("mapping the commas: ") + std::strerror(errno);
    }
    close(fd);
  }
  ~CommaMapping() {
    if (base_ != nullptr) munmap(base_, kSize);
  }
  CommaMapping(const CommaMapping&) = delete;
  CommaMapping& operator=(const CommaMapping&) = delete;
  unsigned char* base() const { return base_; }

 private:
  unsigned char* base_ = nullptr;
};
#endif

// 2147483647 one-byte separators make 2^31 fields, one more than the
// host's count holds: the largest count, and the status of results past
// the host's limits, never a wrapped count with success.
TEST_F(CountFieldsTest, MoreFieldsThanTheHostCountsGiveTheLargestAndMinus108) {
#if !defined(__linux__)
  GTEST_SKIP() << "needs a 2 GiB source mapped from 1 MiB of memory, which "
                  "this test does only on Linux (not under wine)";
#else
  std::string why;
  const CommaMapping commas(&why);
  if (!why.empty()) GTEST_SKIP() << why;
  // The host's first byte, then 2147483647 commas to the mapping's end.
  HostStringRecord source{0, commas.base(), 0, INT32_MAX};
  HostStringRecord shorter{0, commas.base(), 0, INT32_MAX - 1};
  const HostString comma = S(",");
  EXPECT_EQ(vok_CountFields(&shorter, comma), INT32_MAX);
  EXPECT_EQ(vok_StrError(), 0);
  EXPECT_EQ(vok_CountFields(&source, comma), INT32_MAX);
  EXPECT_EQ(vok_StrError(), StrErrNoMemory);
#endif
}

}  // namespace
