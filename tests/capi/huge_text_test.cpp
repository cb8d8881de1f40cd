// A text past 4 GiB, mapped: counted and searched past the 32-bit offsets
// and across the library's pieces. Only where a 64-bit build can map it.
#include <gtest/gtest.h>

#include <string>

#include "include/vokstr.h"

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

namespace {

#if !defined(_WIN32)
constexpr uint64_t kHugeLength = uint64_t{5} << 30;

struct Mark {
  uint64_t at;
  std::string bytes;
};

TEST(CApiHugeText, CountsAndFindsPastFourGigabytes) {
  if (sizeof(size_t) < 8) GTEST_SKIP() << "a 32-bit build addresses 4 GiB";
  // Untouched pages of an anonymous mapping all read as the one zero page,
  // so the text costs the pages of its marks only.
  void* map = mmap(nullptr, kHugeLength, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) GTEST_SKIP() << "no room to map 5 GiB";
  auto* text = static_cast<char*>(map);
  // 95 5C is one kanji: its 5C is no backslash. The run of lead bytes
  // around 1 GiB, where the library cuts its first piece, pairs up into
  // characters across the cut, the last lead with the 5C.
  const Mark marks[] = {
      {(uint64_t{1} << 30) - 7, std::string(13, '\x81') + "\\"},
      {(uint64_t{4} << 30) - 1, "\\"},
      {(uint64_t{4} << 30) + 10, "\x95\\\\"},
      {kHugeLength - 1, "\\"},
  };
  for (const Mark& m : marks) m.bytes.copy(text + m.at, m.bytes.size());
  const uint64_t expected[] = {(uint64_t{4} << 30) - 1,
                               (uint64_t{4} << 30) + 12, kHugeLength - 1};

  uint64_t count = 0;
  EXPECT_EQ(vok_count(text, kHugeLength, "\\", 1, 0, &count), VOK_OK);
  EXPECT_EQ(count, 3u);
  uint64_t offsets[8];
  size_t written = 0;
  EXPECT_EQ(
      vok_find_all(text, kHugeLength, "\\", 1, 0, 1, offsets, 8, &written),
      VOK_OK);
  ASSERT_EQ(written, 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(offsets[i], expected[i]);
  size_t at = 0;
  EXPECT_EQ(vok_find(text, kHugeLength, "\\", 1, 0, expected[1] - 1, &at),
            VOK_OK);
  EXPECT_EQ(at, expected[1]) << "from inside the kanji";
  munmap(map, kHugeLength);
}

// A pattern longer than 1 GiB fits no piece: refused where the text could
// hold it, no occurrence where the text is shorter. Neither is read.
TEST(CApiHugeText, RefusesAPatternLongerThanAPieceHolds) {
  if (sizeof(size_t) < 8) GTEST_SKIP() << "a 32-bit build";
  const size_t length = (size_t{1} << 30) + 1;
  void* map = mmap(nullptr, length, PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (map == MAP_FAILED) GTEST_SKIP() << "no room to map 1 GiB";
  uint64_t count = 7;
  EXPECT_EQ(vok_count(map, length, map, length, 0, &count), VOK_ERR_TOO_LONG);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(vok_count(map, length - 1, map, length, 0, &count), VOK_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(vok_count(map, length, map, length - 1, 0, &count), VOK_OK);
  EXPECT_EQ(count, 1u) << "a pattern of 1 GiB still fits";
  munmap(map, length);
}
#endif

}  // namespace
