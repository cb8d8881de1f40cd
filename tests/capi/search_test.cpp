// The search that goes on, through the C library's own functions: its
// arguments, a walk from an offset in batches of every size against one
// vok_find_all, and every refusal of the heap with nothing left held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/vokstr.h"
#include "tests/support/library_under_test.h"
#include "tests/support/scripted_heap.h"

namespace {

using Offsets = std::vector<uint64_t>;

// Every occurrence from `from`, `capacity` at a time from one search.
Offsets Walk(const std::string& text, const std::string& pattern,
             unsigned flags, size_t from, size_t capacity) {
  vok_search* search = nullptr;
  EXPECT_EQ(vok_search_new(text.data(), text.size(), pattern.data(),
                           pattern.size(), flags, from, &search),
            VOK_OK);
  Offsets all, batch(capacity);
  size_t written = 0;
  do {
    EXPECT_EQ(vok_search_next(search, batch.data(), capacity, &written),
              VOK_OK);
    all.insert(all.end(), batch.begin(), batch.begin() + written);
  } while (written == capacity);
  vok_search_free(search);
  return all;
}

TEST(CApiSearch, GoesOnWhereTheLastBatchStopped) {
  // Kanji whose second byte is the pattern between its occurrences, and
  // letters that match only when folding.
  std::string text;
  for (int i = 0; i < 3000; ++i) text += i % 3 ? "\\\x95\x5C" : "a\\A";
  for (unsigned flags : {0u, VOK_FOLD_ASCII})
    for (const std::string pattern : {"\\", "a\\", "\x95\x5C"})
      for (size_t from : {size_t{0}, size_t{1}, size_t{5000}, text.size()}) {
        Offsets expected(text.size());
        size_t written = 0;
        ASSERT_EQ(vok_find_all(text.data(), text.size(), pattern.data(),
                               pattern.size(), flags, from, expected.data(),
                               expected.size(), &written),
                  VOK_OK);
        expected.resize(written);
        for (size_t capacity : {size_t{1}, size_t{7}, size_t{1024}})
          EXPECT_EQ(Walk(text, pattern, flags, from, capacity), expected)
              << "pattern of " << pattern.size() << ", flags " << flags
              << ", from " << from << ", by " << capacity;
      }
  EXPECT_TRUE(Walk("abc", "x", 0, 0, 4).empty());
  EXPECT_TRUE(Walk("a,b", ",", 0, 99, 4).empty()) << "from past the end";
  EXPECT_TRUE(Walk("", ",", 0, 0, 4).empty());
}

TEST(CApiSearch, RefusesBadArguments) {
  vok_search* search = nullptr;
  EXPECT_EQ(vok_search_new("a,b", 3, "", 0, 0, 0, &search),
            VOK_ERR_EMPTY_PATTERN);
  EXPECT_EQ(vok_search_new(nullptr, 3, ",", 1, 0, 0, &search),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_search_new("a,b", 3, ",", 1, 4, 0, &search), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_search_new("a,b", 3, ",", 1, 0, 0, nullptr), VOK_ERR_ARGUMENT);
  EXPECT_EQ(search, nullptr) << "untouched on a failure";
  ASSERT_EQ(vok_search_new("a,b", 3, ",", 1, 0, 0, &search), VOK_OK);
  uint64_t offsets[2];
  size_t written = 9;
  EXPECT_EQ(vok_search_next(nullptr, offsets, 2, &written), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_search_next(search, nullptr, 2, &written), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_search_next(search, offsets, 2, nullptr), VOK_ERR_ARGUMENT);
  EXPECT_EQ(written, 9u);
  EXPECT_EQ(vok_search_next(search, nullptr, 0, &written), VOK_OK);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(vok_search_next(search, offsets, 2, &written), VOK_OK);
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(offsets[0], 1u);
  vok_search_free(search);
  vok_search_free(nullptr);
}

TEST(CApiSearch, EveryRefusalOfTheHeapLeavesNothingHeld) {
  VOK_SKIP_UNLESS_HEAP_IS_SCRIPTED();
  // A pattern whose double-byte characters are checked one by one: the
  // search's own block and the scan's working buffers.
  const std::string kanji = "a\x83\x41x\x83\x41";  // a ア x ア
  const int live = scripted_heap::LiveBlocks();
  for (int refused = 1; refused <= 3; ++refused) {
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(refused, false);
    vok_search* search = nullptr;
    EXPECT_EQ(vok_search_new(kanji.data(), kanji.size(), "X\x83\x41", 3,
                             VOK_FOLD_ASCII, 0, &search),
              VOK_ERR_NO_MEMORY)
        << "request " << refused;
    EXPECT_EQ(search, nullptr);
    EXPECT_EQ(scripted_heap::LiveBlocks(), live) << "request " << refused;
  }
  scripted_heap::Reset();
  vok_search* search = nullptr;
  ASSERT_EQ(vok_search_new(kanji.data(), kanji.size(), "X\x83\x41", 3,
                           VOK_FOLD_ASCII, 0, &search),
            VOK_OK);
  EXPECT_EQ(scripted_heap::RequestCount(), 3);
  vok_search_free(search);
  EXPECT_EQ(scripted_heap::LiveBlocks(), live);
}

}  // namespace
