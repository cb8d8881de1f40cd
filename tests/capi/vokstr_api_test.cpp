// The C library's own functions: arguments and statuses, the allocator
// hook, the first invalid byte, and the same answers from many threads at
// once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "include/vokstr.h"
#include "sjis/scan_kernels.h"
#include "tests/support/library_under_test.h"
#include "tests/support/scripted_heap.h"
#include "tests/support/show_bytes.h"

namespace {

// Calls the exported vok_ functions directly, as a C caller would, and checks both the returned
// status and what happens to the output arguments. Tables of inputs drive the argument,
// replacement and validation checks, with outputs preset to marker values so that a write, or its
// absence, can be seen. Allocate and its Hook play the caller's allocator for vok_replace, while
// scripted_heap makes the library's own memory requests fail. That heap script is shared state, so
// it has to be set before each call it should affect and cleared afterwards. The remaining tests
// compare answers across threads and check the reported kernel and version.
struct Arguments {
  const char* what;
  const void* text;
  size_t textLength;
  const void* pattern;
  size_t patternLength;
  unsigned flags;
  int status;
};

TEST(CApi, RefusesBadArgumentsWithTheirStatus) {
  const char* t = "a,b";
  // A null pointer is accepted only with length 0. For the text that is an ordinary empty input,
  // but for the pattern it still ends in the empty-pattern status, the same as a real pointer with
  // length 0.
  const Arguments cases[] = {
      {"null text with a length", nullptr, 3, ",", 1, 0, VOK_ERR_ARGUMENT},
      {"null pattern with a length", t, 3, nullptr, 1, 0, VOK_ERR_ARGUMENT},
      {"unknown flag", t, 3, ",", 1, 2, VOK_ERR_ARGUMENT},
      {"empty pattern", t, 3, ",", 0, 0, VOK_ERR_EMPTY_PATTERN},
      {"null empty pattern", t, 3, nullptr, 0, 0, VOK_ERR_EMPTY_PATTERN},
      {"null empty text", nullptr, 0, ",", 1, 0, VOK_OK},
      {"folding", t, 3, ",", 1, VOK_FOLD_ASCII, VOK_OK},
  };
  for (const Arguments& c : cases) {
    SCOPED_TRACE(c.what);
    // 99 is an answer none of these inputs can give, so finding it afterwards proves that the call
    // did not write.
    uint64_t count = 99;
    EXPECT_EQ(vok_count(c.text, c.textLength, c.pattern, c.patternLength,
                        c.flags, &count),
              c.status);
    // Rows that succeed with three bytes search "a,b" and find its one comma. The row with the
    // null empty text finds 0, and refused rows must keep the 99.
    EXPECT_EQ(count, c.status == VOK_OK ? (c.textLength == 3 ? 1u : 0u) : 99u)
        << "results untouched on a failure";
    size_t at = 99, written = 99;
    uint64_t offsets[2];
    EXPECT_EQ(vok_find(c.text, c.textLength, c.pattern, c.patternLength,
                       c.flags, 0, &at),
              c.status);
    EXPECT_EQ(vok_find_all(c.text, c.textLength, c.pattern, c.patternLength,
                           c.flags, 0, offsets, 2, &written),
              c.status);
    // Starting from null keeps the std::free below harmless on refused rows, where no block is
    // handed over.
    void* result = nullptr;
    size_t length = 0;
    uint64_t replaced = 0;
    EXPECT_EQ(vok_replace(c.text, c.textLength, c.pattern, c.patternLength, "x",
                          1, c.flags, UINT64_MAX, nullptr, nullptr, &result,
                          &length, &replaced),
              c.status);
    // With no allocator passed, the block belongs to the caller and is released with std::free.
    std::free(result);
  }
  uint64_t count = 0;
  size_t at = 0;
  void* result = nullptr;
  uint64_t replaced = 0;
  // From here each refused call has one bad argument among good ones, so the status can only come
  // from that argument. Here it is a null new string with length 1.
  EXPECT_EQ(vok_replace(t, 3, ",", 1, nullptr, 1, 0, UINT64_MAX, nullptr,
                        nullptr, &result, &at, &replaced),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_replace(t, 3, ",", 1, "x", 1, 0, UINT64_MAX, nullptr, nullptr,
                        nullptr, &at, &replaced),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_replace(t, 3, ",", 1, "x", 1, 0, UINT64_MAX, nullptr, nullptr,
                        &result, nullptr, &replaced),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_replace(t, 3, ",", 1, "x", 1, 0, UINT64_MAX, nullptr, nullptr,
                        &result, &at, nullptr),
            VOK_ERR_ARGUMENT);
  uint64_t offsets[1];
  EXPECT_EQ(vok_find_all(t, 3, ",", 1, 0, 0, offsets, 1, nullptr),
            VOK_ERR_ARGUMENT);
  // Starting at 4 in a text of 3 bytes is no error: the call succeeds and reports zero offsets.
  EXPECT_EQ(vok_find_all(t, 3, ",", 1, 0, 4, offsets, 1, &at), VOK_OK);
  EXPECT_EQ(at, 0u) << "from past the end";
  EXPECT_EQ(vok_validate(t, 3, nullptr), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_count(t, 3, ",", 1, 0, nullptr), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_find(t, 3, ",", 1, 0, 0, nullptr), VOK_ERR_ARGUMENT);
  // A null offsets array is refused because the capacity is 1. With capacity 0 the same null is
  // accepted, as the next test shows.
  EXPECT_EQ(vok_find_all(t, 3, ",", 1, 0, 0, nullptr, 1, &at),
            VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_validate(nullptr, 1, &at), VOK_ERR_ARGUMENT);
  EXPECT_EQ(vok_count(t, 3, ",", 1, 0, &count), VOK_OK);
}

TEST(CApi, FindsWhereCharactersStartAndSaysWhenThereIsNone) {
  // 95 5C is one kanji: its second byte is no backslash.
  const std::string text = "\x95\x5C\\a\x95\x5C";
  size_t at = 0;
  // The text is 95 5C, 5C, 61, 95 5C: six bytes with characters starting at 0, 2, 3 and 4. Only
  // the 5C at 2 is a backslash, so a search from 3 must pass over the trail byte at 5 and return
  // the length, 6, which means no match.
  EXPECT_EQ(vok_find(text.data(), text.size(), "\\", 1, 0, 0, &at), VOK_OK);
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(vok_find(text.data(), text.size(), "\\", 1, 0, 3, &at), VOK_OK);
  EXPECT_EQ(at, text.size());
  EXPECT_EQ(vok_find(text.data(), text.size(), "\\", 1, 0, 99, &at), VOK_OK);
  EXPECT_EQ(at, text.size()) << "from past the end";
  EXPECT_EQ(vok_find(text.data(), text.size(), "A", 1, 0, 0, &at), VOK_OK);
  EXPECT_EQ(at, text.size()) << "exact by default";
  EXPECT_EQ(vok_find(text.data(), text.size(), "A", 1, VOK_FOLD_ASCII, 0, &at),
            VOK_OK);
  EXPECT_EQ(at, 3u);
  size_t written = 9;
  EXPECT_EQ(vok_find_all(text.data(), text.size(), "\\", 1, 0, 0, nullptr, 0,
                         &written),
            VOK_OK);
  EXPECT_EQ(written, 0u) << "no room";
}

// A pattern of one low byte repeated, found from that byte's runs: in a run
// from its start on, L bytes a step, whatever `from` falls on.
TEST(CApi, FindsOneLowByteRepeatedWhereTheRunsWalkGoes) {
  struct Case {
    std::string text, pattern;
    size_t from, at;
  };
  const std::string run5 = "x     y";  // a run of five spaces at 1
  const Case cases[] = {
      {run5, "  ", 0, 1},           {run5, "  ", 2, 3},
      {run5, "  ", 4, 7},           {run5, "  ", 99, 7},
      {"ab  ", "  ", 0, 2},         {"  ", "   ", 0, 2},
      {"\x81 ", " ", 0, 1},         {"---x---", "---", 1, 4},
      {"\n\n\n\n\n", "\n\n", 1, 2},
  };
  for (const Case& c : cases) {
    size_t at = 0;
    ASSERT_EQ(vok_find(c.text.data(), c.text.size(), c.pattern.data(),
                       c.pattern.size(), 0, c.from, &at),
              VOK_OK);
    EXPECT_EQ(at, c.at) << Show(c.text) << " from " << c.from;
  }
}

// An invalid byte is a character of one byte: the byte after it starts a
// character, and a pattern is found there; a trail byte after a lead byte
// is never a character start, whatever the lead byte's neighbours.
TEST(CApi, WalksInvalidBytesAsCharactersOfOneByte) {
  struct Case {
    std::string text;
    uint64_t backslashes;
  };
  const Case cases[] = {
      {"\x81\x0A\x5C", 1},  // a lead byte before LF stands alone
      {"\x81\x5C\x78", 0},  // 81 5C is one character
      {"\x80\x5C", 1},         {"\xA0\x5C", 1},     {"\xFD\x5C", 1},
      {"\x81\x7F\x5C", 1},     {"\x81\xFD\x5C", 1},  // FD is no trail byte
      {"\x81\x81\x5C", 1},  // 81 81 is one character, then 5C
      {"\x81\x81\x81\x5C", 0},
  };
  for (const Case& c : cases) {
    uint64_t count = 99;
    ASSERT_EQ(vok_count(c.text.data(), c.text.size(), "\\", 1, 0, &count),
              VOK_OK);
    EXPECT_EQ(count, c.backslashes) << testing::PrintToString(c.text);
  }
  // A lead byte at the end is a character of its own.
  size_t at = 0;
  EXPECT_EQ(vok_find("a\x81", 2, "\x81", 1, 0, 0, &at), VOK_OK);
  EXPECT_EQ(at, 1u);
}

// What the allocator hook saw.
struct Hook {
  int calls = 0;
  size_t size = 0;
  bool refuse = false;
  // Owns the memory handed to the library, so the result pointer is valid only while the Hook
  // lives and no second request reassigns the string.
  std::string block;
};

// Counts the request and notes its size before deciding on refusal, so a refused call still shows
// up in calls.
void* Allocate(void* context, size_t size) {
  auto* hook = static_cast<Hook*>(context);
  ++hook->calls;
  hook->size = size;
  if (hook->refuse) return nullptr;
  // The extra zero byte lies just past what the library asked for and reveals a write beyond the
  // result. It also gives a request for 0 bytes a real, non-null block.
  hook->block.assign(size + 1, '\0');
  return hook->block.data();
}

TEST(CApi, AsksTheAllocatorOnceForTheExactResultOrNotAtAll) {
  const std::string path = "C:\\\x95\x5C\\x";  // C:\表\x
  struct Case {
    const char* old;
    const char* with;
    uint64_t most;
    // Null and "" are different outcomes: null expects no request and a null result, while ""
    // expects one request for 0 bytes, as when the whole path is replaced by nothing.
    const char* result;  // null: nothing replaced
    uint64_t replaced;
  };
  // The path has 7 bytes, and the 5C inside 95 5C never counts as a backslash. In the second row
  // the limit of 1 replaces only the first backslash, giving 7 - 1 + 2 = 8 bytes and leaving the
  // later one in place.
  const Case cases[] = {
      {"\\", "/", UINT64_MAX, "C:/\x95\x5C/x", 2},
      {"\\", "//", 1, "C://\x95\x5C\\x", 1},
      {"\\", "", UINT64_MAX, "C:\x95\x5Cx", 2},
      {"\\", "/", 0, nullptr, 0},
      {"y", "/", UINT64_MAX, nullptr, 0},
      {"C:\\\x95\x5C\\x", "", UINT64_MAX, "", 1},
      {"longer than the text", "", UINT64_MAX, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old) + " -> " + c.with);
    Hook hook;
    // Preset to a non-null address, so that a null found later was written by the call. Success
    // without a replacement must clear result and length, unlike a failure, which leaves them
    // alone.
    void* result = &hook;
    size_t length = 99;
    uint64_t replaced = 99;
    ASSERT_EQ(vok_replace(path.data(), path.size(), c.old, std::strlen(c.old),
                          c.with, std::strlen(c.with), 0, c.most, Allocate,
                          &hook, &result, &length, &replaced),
              VOK_OK);
    EXPECT_EQ(replaced, c.replaced);
    if (c.result == nullptr) {
      EXPECT_EQ(hook.calls, 0);
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(length, 0u);
      continue;
    }
    EXPECT_EQ(hook.calls, 1);
    EXPECT_EQ(hook.size, std::strlen(c.result));
    EXPECT_EQ(result, hook.block.data());
    EXPECT_EQ(std::string(static_cast<char*>(result), length), c.result);
    EXPECT_EQ(hook.block[length], '\0') << "nothing written past the result";
  }
}

TEST(CApi, RefusalsAreStatusesWithNothingLeakedOrTouched) {
  const std::string text = "aXbxc";
  Hook hook;
  hook.refuse = true;
  void* result = &hook;
  size_t length = 7;
  uint64_t replaced = 7;
  EXPECT_EQ(
      vok_replace(text.data(), text.size(), "x", 1, "yy", 2, VOK_FOLD_ASCII,
                  UINT64_MAX, Allocate, &hook, &result, &length, &replaced),
      VOK_ERR_NO_MEMORY);
  EXPECT_EQ(hook.calls, 1);
  EXPECT_EQ(result, &hook);
  EXPECT_EQ(length, 7u);
  EXPECT_EQ(replaced, 7u);

  // A pattern whose double-byte characters are checked one by one holds
  // working buffers: every refusal of them is reported, and the caller's
  // allocator is never asked then.
  VOK_SKIP_UNLESS_HEAP_IS_SCRIPTED();
  const std::string kanji = "a\x83\x41x\x83\x41";  // a ア x ア
  for (int refused = 1; refused <= 2; ++refused) {
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(refused, false);
    const int live = scripted_heap::LiveBlocks();
    Hook asked;
    uint64_t count = 5;
    EXPECT_EQ(vok_count(kanji.data(), kanji.size(), "x\x83\x41", 3,
                        VOK_FOLD_ASCII, &count),
              VOK_ERR_NO_MEMORY);
    EXPECT_EQ(count, 5u);
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(refused, false);
    EXPECT_EQ(vok_replace(kanji.data(), kanji.size(), "X\x83\x41", 3, "", 0,
                          VOK_FOLD_ASCII, UINT64_MAX, Allocate, &asked, &result,
                          &length, &replaced),
              VOK_ERR_NO_MEMORY);
    EXPECT_EQ(asked.calls, 0);
    size_t at = 5;
    uint64_t offsets[1];
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(refused, false);
    EXPECT_EQ(vok_find(kanji.data(), kanji.size(), "x\x83\x41", 3,
                       VOK_FOLD_ASCII, 0, &at),
              VOK_ERR_NO_MEMORY);
    EXPECT_EQ(at, 5u);
    scripted_heap::Reset();
    scripted_heap::RefuseRequest(refused, false);
    EXPECT_EQ(vok_find_all(kanji.data(), kanji.size(), "x\x83\x41", 3,
                           VOK_FOLD_ASCII, 0, offsets, 1, &at),
              VOK_ERR_NO_MEMORY);
    EXPECT_EQ(at, 5u);
    EXPECT_EQ(scripted_heap::LiveBlocks(), live);
  }
  scripted_heap::Reset();

  // The caller's allocator refuses once those buffers are held: they are
  // released all the same, call after call.
  const int live = scripted_heap::LiveBlocks();
  for (int round = 0; round < 3; ++round) {
    Hook refusing;
    refusing.refuse = true;
    EXPECT_EQ(vok_replace(kanji.data(), kanji.size(), "X\x83\x41", 3, "yy", 2,
                          VOK_FOLD_ASCII, UINT64_MAX, Allocate, &refusing,
                          &result, &length, &replaced),
              VOK_ERR_NO_MEMORY);
    EXPECT_EQ(refusing.calls, 1);
  }
  EXPECT_GT(scripted_heap::RequestCount(), 0) << "no working buffers held";
  EXPECT_EQ(scripted_heap::LiveBlocks(), live);
}

TEST(CApi, RefusesAResultPastTheAddressSpaceBeforeAnyRequest) {
  // Four commas each become SIZE_MAX / 3 bytes. Three copies just fit in a size_t and the fourth
  // overflows it, so a wrapped size would look small enough to allocate.
  const std::string text = ",,,,";
  Hook hook;
  void* result = nullptr;
  size_t length = 0;
  uint64_t replaced = 0;
  // The new string is never read: the result's size is refused first.
  EXPECT_EQ(
      vok_replace(text.data(), text.size(), ",", 1, text.data(), SIZE_MAX / 3,
                  0, UINT64_MAX, Allocate, &hook, &result, &length, &replaced),
      VOK_ERR_TOO_LONG);
  EXPECT_EQ(hook.calls, 0);
}

// Without a caller's allocator the result comes from malloc: a size that
// fits size_t but no address space is refused there, before the new
// string is read, as a status.
TEST(CApi, ReportsAResultThatMallocRefuses) {
  const std::string text = ",,,,";
  void* result = &result;
  size_t length = 7;
  uint64_t replaced = 7;
  EXPECT_EQ(
      vok_replace(text.data(), text.size(), ",", 1, text.data(), SIZE_MAX / 4,
                  0, UINT64_MAX, nullptr, nullptr, &result, &length, &replaced),
      VOK_ERR_NO_MEMORY);
}

TEST(CApi, NamesTheFirstByteThatStartsNoCharacter) {
  const struct {
    std::string text;
    // The offset of the offending byte, or the text's length when every character is whole. For a
    // lead byte without a valid trail it is the lead's own offset, not that of the byte after it.
    size_t first;
  } cases[] = {
      {"", 0},
      {"plain ASCII, longer than one word of it", 39},
      {"\x95\x5C\xB1\x81\x40", 5},  // kanji, kana, full-width
      {"abcdefgh\x80", 8},          // 80 is no character
      {"\xA0", 0},
      {"ab\xFD", 2},
      {"\x81", 0},             // a lead at the end
      {"\x81\x0A", 0},         // a lead before LF
      {"\x81\x7F", 0},         // 7F is no trail byte
      {"\x81\xFC\xFC", 2},     // FC FC, then a lone lead
      {"abcdefg\x81\x40", 9},  // a pair across a word
  };
  for (const auto& c : cases) {
    size_t first = 99;
    // Malformed text is still VOK_OK: the status covers the arguments only, and an offset below
    // the length is what tells the caller.
    EXPECT_EQ(vok_validate(c.text.data(), c.text.size(), &first), VOK_OK);
    EXPECT_EQ(first, c.first) << "text of " << c.text.size() << " bytes";
  }
}

TEST(CApi, ManyThreadsGetTheSameAnswers) {
  std::string text;
  // Both units hide the searched byte as a trail: 5C in 95 5C and 7C in 83 7C. Of the 20000 units
  // 2858 are the bar kind, so 17142 real backslashes are expected.
  for (int i = 0; i < 20000; ++i) text += i % 7 ? "\x95\x5C,a\\" : "|\x83\x7C";
  uint64_t expected = 0;
  ASSERT_EQ(vok_count(text.data(), text.size(), "\\", 1, 0, &expected), VOK_OK);
  ASSERT_GT(expected, 0u);
  size_t bar = 0;
  // Starting at 1 skips the bar at 0. The 7C at 2 is a trail byte and six units of 5 bytes follow,
  // so the next real bar is at 33.
  ASSERT_EQ(vok_find(text.data(), text.size(), "|", 1, 0, 1, &bar), VOK_OK);
  std::vector<std::thread> threads;
  // One int for each thread, written by that thread alone, so no lock is needed. Packed elements
  // such as those of std::vector<bool> would break this.
  std::vector<int> agreed(8, 0);
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        uint64_t count = 0;
        size_t at = 0;
        vok_count(text.data(), text.size(), "\\", 1, 0, &count);
        vok_find(text.data(), text.size(), "|", 1, 0, 1, &at);
        agreed[t] += count == expected && at == bar;
      }
    });
  // Joining comes before agreed is read, and a std::thread destroyed while still joinable would
  // end the program.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(agreed[t], 20) << "thread " << t;
}

// Run again by ctest with VOKSTR_FORCE_KERNEL set (the choice is made once
// in a process): the kernel it names runs where the processor has it, and
// any other name changes nothing.
TEST(CApi, RunsTheKernelTheEnvironmentNames) {
  const char* forced = std::getenv("VOKSTR_FORCE_KERNEL");
  if (forced == nullptr) GTEST_SKIP() << "VOKSTR_FORCE_KERNEL is not set";
  uint64_t count = 0;
  ASSERT_EQ(vok_count(",", 1, ",", 1, 0, &count), VOK_OK);
  // Stays false both for a name missing from the table and for a kernel this processor cannot run.
  // In either case the active kernel must have some other name.
  bool runs = false;
  for (const ScanKernel& kernel : kScanKernels)
    runs |= std::strcmp(kernel.name, forced) == 0 && kernel.supported();
  if (runs)
    EXPECT_STREQ(vok_kernel(), forced);
  else
    EXPECT_STRNE(vok_kernel(), forced) << "a name the processor cannot run";
}

TEST(CApi, ReportsItsVersionAndKernel) {
  // Compares the text compiled in from the header with what the linked library returns, so a
  // header and library that do not belong together fail here.
  EXPECT_STREQ(vok_version(), VOK_VERSION_TEXT);
  const std::string kernel = vok_kernel();
  // A kernel added under a new name fails this test on processors that choose it until the name is
  // listed here.
  EXPECT_TRUE(kernel == "scalar" || kernel == "sse2" || kernel == "avx2" ||
              kernel == "avx512" || kernel == "neon")
      << kernel;
}

}  // namespace
