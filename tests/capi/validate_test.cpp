// vok_validate's first invalid byte wherever it stands in a word or a
// vector's width, and at the very end of the text's memory, under every
// kernel the processor runs. The expected offsets come from the reference
// character walk, not from the library.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "include/vokstr.h"
#include "tests/oracle/char_walk.h"
#include "tests/support/each_kernel.h"
#include "tests/support/show_bytes.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The reference: the first character start that is no character.
size_t ReferenceFirstInvalid(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b == 0x80 || b == 0xA0 || b >= 0xFD) return at;
    if (model::LeadByte(b) &&
        (at + 1 == text.size() ||
         !model::TrailByte(static_cast<unsigned char>(text[at + 1]))))
      return at;
    at += model::CharLength(text, at);
  }
  return text.size();
}

// Memory whose last byte is the last readable one: the page after it (or,
// where pages cannot be guarded, the heap block's end) traps a read.
class GuardedText {
 public:
  explicit GuardedText(size_t most) {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
#else
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
    span_ = (most + page_ - 1) / page_ * page_ + page_;
#if defined(_WIN32)
    base_ = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, span_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    DWORD old = 0;
    if (base_ != nullptr &&
        !VirtualProtect(base_ + span_ - page_, page_, PAGE_NOACCESS, &old))
      base_ = nullptr;
#else
    void* map = mmap(nullptr, span_, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = map == MAP_FAILED ? nullptr : static_cast<unsigned char*>(map);
    if (base_ != nullptr &&
        mprotect(base_ + span_ - page_, page_, PROT_NONE) != 0)
      base_ = nullptr;
#endif
  }
  ~GuardedText() {
    if (base_ == nullptr) return;
#if defined(_WIN32)
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, span_);
#endif
  }
  GuardedText(const GuardedText&) = delete;
  GuardedText& operator=(const GuardedText&) = delete;

  bool ready() const { return base_ != nullptr; }
  // A copy of `text` that ends where the guard page starts.
  const unsigned char* Place(std::string_view text) {
    unsigned char* at = base_ + span_ - page_ - text.size();
    std::memcpy(at, text.data(), text.size());
    return at;
  }

 private:
  size_t page_ = 0;
  size_t span_ = 0;
  unsigned char* base_ = nullptr;
};

size_t Validated(const void* text, size_t n) {
  size_t first = SIZE_MAX;
  EXPECT_EQ(vok_validate(text, n, &first), VOK_OK);
  return first;
}

class ValidateTest : public EachKernelTest {};

// Byte sequences that start no character where they stand, and pairs that
// are characters with a trail byte from 0x80 up or in the ASCII range.
constexpr std::string_view kInvalid[] = {"\x80",     "\xA0",     "\xFD",
                                         "\xFE",     "\xFF",     "\x81 ",
                                         "\xFC\x7F", "\x9F\x0A", "\xE0\xFD"};
constexpr std::string_view kValidPairs[] = {"\x81\x80", "\x95\x5C", "\xFC\xFC",
                                            "\xE0\x40"};

// Every position of a 128-byte span (two of the widest vector), in ASCII,
// after valid pairs and after half-width kana, followed by ASCII or by
// little or nothing: each byte must be looked at, whatever lane it falls
// in, and a lead byte that ends the whole blocks with its bad trail byte
// past them.
TEST_P(ValidateTest, FindsAnInvalidByteAtEveryPositionOfAWordOrVector) {
  for (std::string_view bad : kInvalid) {
    for (const char* before : {"a", "\x95\x5C", "\xB1"}) {
      for (size_t at = 0; at < 128; ++at) {
        for (const size_t after : {size_t{150}, size_t{0}}) {
          std::string text;
          while (text.size() < at) text += before;
          text.resize(at, 'a');  // a pair cut in two becomes 'a'
          if (at > 0 &&
              model::LeadByte(static_cast<unsigned char>(text[at - 1])))
            text[at - 1] = 'a';
          text += bad;
          text += std::string(after, 'b');
          ASSERT_EQ(ReferenceFirstInvalid(text), at) << Show(text);
          ASSERT_EQ(Validated(text.data(), text.size()), at) << Show(text);
        }
      }
    }
  }
}

TEST_P(ValidateTest, TakesValidPairsAtEveryPositionForCharacters) {
  for (std::string_view pair : kValidPairs) {
    for (size_t at = 0; at < 128; ++at) {
      const std::string text =
          std::string(at, 'a') + std::string(pair) + std::string(150, 'b');
      ASSERT_EQ(Validated(text.data(), text.size()), text.size()) << Show(text);
      // The same pair at the text's end.
      ASSERT_EQ(Validated(text.data(), at + 2), at + 2) << Show(text);
    }
  }
}

// A text whose last byte is a lead byte, or whose last character ends the
// memory, in memory that ends with it: nothing past it is read (the guard
// page traps, and AddressSanitizer sees the heap block's end).
TEST_P(ValidateTest, ReadsNothingPastTheTextsEnd) {
  GuardedText guarded(512);
  ASSERT_TRUE(guarded.ready());
  for (size_t n = 1; n <= 300; ++n) {
    for (std::string_view end : {"\x81", "\xFC", "\x95\x5C", "a", "\x80"}) {
      if (end.size() > n) continue;
      std::string text(n - end.size(), 'a');
      if (n % 3 == 0 && text.size() >= 4) text.replace(1, 2, "\x95\x5C");
      text += end;
      const size_t expected = ReferenceFirstInvalid(text);
      EXPECT_EQ(Validated(guarded.Place(text), n), expected) << Show(text);
      const auto exact = std::make_unique<unsigned char[]>(n);
      std::memcpy(exact.get(), text.data(), n);
      EXPECT_EQ(Validated(exact.get(), n), expected) << Show(text);
    }
  }
}

// Random texts over the bytes that decide, against the reference.
TEST_P(ValidateTest, MatchesTheReferenceWalkOnRandomTexts) {
  static const std::string kBytes =
      "\x81\x95\x5C\x40\x80\xA0\xB1\xFC\xFD"
      "a\n";
  std::mt19937 rng(20270104);
  for (int round = 0; round < 3000; ++round) {
    std::string text(1 + rng() % 200, 'a');
    // Mostly ASCII, so that the invalid byte lies past a fast stretch.
    const int sparse = 1 + static_cast<int>(rng() % 40);
    for (char& c : text)
      if (static_cast<int>(rng() % 100) < sparse)
        c = kBytes[rng() % kBytes.size()];
    ASSERT_EQ(Validated(text.data(), text.size()), ReferenceFirstInvalid(text))
        << Show(text);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, ValidateTest, EveryKernel(), KernelName);

}  // namespace
