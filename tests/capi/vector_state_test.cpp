// Every call returns with the upper halves of the vector registers clear,
// under every kernel, as callers' code expects: left in use after an AVX2
// replacement, they made a caller's SSE copy loop three times slower. The
// processor's own record of the registers in use (XGETBV with ECX = 1)
// says, on x86 processors that offer it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "include/vokstr.h"
#include "tests/support/each_kernel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

namespace {

// AVX enabled by the system, and XGETBV reading the registers in use.
bool InUseReadable() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return false;
  const bool osxsave = (c >> 27) & 1, avx = (c >> 28) & 1;
  if (!osxsave || !avx) return false;
  if (__get_cpuid_count(0x0D, 1, &a, &b, &c, &d) == 0) return false;
  return (a >> 2) & 1;
}

// The upper halves of YMM0-15 (bit 2) and of ZMM0-15 (bit 6) in use.
uint32_t UpperHalvesInUse() {
  uint32_t lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(1));
  return lo & 0x44u;
}

void ClearUpperHalves() { __asm__ volatile("vzeroupper"); }

// A text that takes the block loops: kanji (one with a backslash as its
// trail byte), commas, LFs, runs of spaces, over many blocks.
std::string Text() {
  const std::string line =
      "\x93\xfa\x96\x7b\x8c\xea, \x95\x5c\x8e\xa6 a,b,,c  d\x83\x5c\\\n";
  std::string text;
  while (text.size() < 40000) text += line;
  return text;
}

std::vector<unsigned char> reused;
void* FromReused(void*, size_t size) {
  if (reused.size() < size) reused.resize(size);
  return reused.data();
}

class VectorStateTest : public EachKernelTest {};

TEST_P(VectorStateTest, CallsReturnWithUpperHalvesClear) {
  if (!InUseReadable()) GTEST_SKIP() << "no record of the registers in use";
  const std::string text = Text();
  const char* const t = text.data();
  const size_t n = text.size();
  std::vector<uint64_t> offsets(n);
  for (const std::string p : {",", "\n", "\\", "  ", "\x95\x5c"}) {
    const size_t L = p.size();
    uint64_t count = 0, replaced = 0;
    size_t at = 0, written = 0, length = 0;
    void* result = nullptr;
    vok_inspection inspection{};
    std::vector<std::pair<std::string, std::function<int()>>> calls = {
        {"count", [&] { return vok_count(t, n, p.data(), L, 0, &count); }},
        {"find", [&] { return vok_find(t, n, p.data(), L, 0, 0, &at); }},
        {"find_all",
         [&] {
           return vok_find_all(t, n, p.data(), L, 0, 0, offsets.data(), n,
                               &written);
         }},
        {"first of the cursor",
         [&] {
           vok_search* s = nullptr;
           int st = vok_search_new(t, n, p.data(), L, 0, 0, &s);
           if (st == VOK_OK)
             st = vok_search_next(s, offsets.data(), 1, &written);
           vok_search_free(s);
           return st;
         }},
        {"validate", [&] { return vok_validate(t, n, &at); }},
        {"inspect", [&] { return vok_inspect(t, n, &inspection); }},
    };
    struct Replacing {
      const char* name;
      const char* with;
      uint64_t most;
    };
    for (const Replacing& r : {Replacing{"replace by ;", ";", UINT64_MAX},
                               Replacing{"replace by ;;", ";;", UINT64_MAX},
                               Replacing{"replace by nothing", "", UINT64_MAX},
                               Replacing{"replace the first 3", "<>", 3}})
      calls.emplace_back(r.name, [&, r] {
        return vok_replace(t, n, p.data(), L, r.with, std::strlen(r.with), 0,
                           r.most, FromReused, nullptr, &result, &length,
                           &replaced);
      });
    for (const auto& [name, call] : calls) {
      ClearUpperHalves();
      const int status = call();
      const uint32_t inUse = UpperHalvesInUse();
      EXPECT_EQ(status, VOK_OK) << name;
      EXPECT_EQ(inUse, 0u) << name << " of " << testing::PrintToString(p);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, VectorStateTest, EveryKernel(), KernelName);

}  // namespace

#endif
