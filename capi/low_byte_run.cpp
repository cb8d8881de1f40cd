#include "capi/low_byte_run.h"

#include <cstring>

#include "sjis/debug_check.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

uint64_t Word(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Bit j set where p[j] is b, of the 64 bytes at p.
#if defined(__SSE2__)
struct Splat {
  __m128i v;
  explicit Splat(unsigned char b) : v(_mm_set1_epi8(static_cast<char>(b))) {}
};

inline uint64_t SameMask(const unsigned char* p, const Splat& b) {
  const auto same = [&](int k) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    return static_cast<uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, b.v))));
  };
  return same(0) | same(1) << 16 | same(2) << 32 | same(3) << 48;
}
#else
struct Splat {
  uint64_t v;
  explicit Splat(unsigned char b) : v(b * uint64_t{0x0101010101010101u}) {}
};

inline uint64_t SameMask(const unsigned char* p, const Splat& b) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  uint64_t mask = 0;
  for (unsigned i = 0; i < 8; ++i) {
    const uint64_t x = Word(p + 8 * i) ^ b.v;  // a zero byte where p[j] is b
    const uint64_t zero = ~(((x & kLow7) + kLow7) | x) & ~kLow7;
    // Each byte's top bit gathered into one bit a byte, in memory order.
    mask |= ((zero >> 7) * 0x0102040810204080u) >> 56 << (8 * i);
  }
  return mask;
}
#endif

// One past the last of the 64 bytes at p that is not b, or 0 when all
// are b.
inline size_t AfterLastOther(const unsigned char* p, const Splat& b) {
  const uint64_t other = ~SameMask(p, b);
  return other == 0 ? 0 : static_cast<size_t>(64 - __builtin_clzll(other));
}

// Whether the L bytes at p are all b; `readable` bytes may be read at p
// (at least L). One word's compare for a short pattern.
inline bool AllOf(const unsigned char* p, size_t L, unsigned char b,
                  size_t readable) {
  const uint64_t all = b * uint64_t{0x0101010101010101u};
  if (L <= 8 && readable >= 8) [[likely]]
    return (Word(p) ^ all) << (64 - 8 * L) == 0;  // its first L bytes
  size_t k = 0;
  for (; L - k >= 8; k += 8)
    if (Word(p + k) != all) return false;
  for (; k < L; ++k)
    if (p[k] != b) return false;
  return true;
}

// x modulo L, without a division where L is a power of two (two spaces,
// `--`), as a division costs more than the rest of a call.
inline size_t RemainderOf(size_t x, size_t L) {
  return (L & (L - 1)) == 0 ? x & (L - 1) : x % L;
}

// Runs shorter than the pattern passed over by memchr before a call hands
// the rest to the scan, which takes a text dense in b at its own speed.
constexpr int kShortRuns = 16;

// From p, a byte other than b (or the text's end), to the start of the
// next run of at least L: LowRunOccurrenceFrom's answer.
[[gnu::noinline]] LowRunFind NextLongRun(const unsigned char* text, size_t n,
                                         unsigned char b, size_t L, size_t p) {
  const Splat splat(b);
  for (int shortRuns = 0; n - p > L; ++shortRuns) {
    VOK_DCHECK(text[p] != b);
    // The next b: in the 64 bytes after p without a call where it lies
    // there (a separator every few bytes), else by memchr.
    const uint64_t near =
        n - p > 64 ? SameMask(text + p + 1, splat) : uint64_t{0};
    if (near != 0) {
      p += 1 + static_cast<size_t>(__builtin_ctzll(near));
      if (p > n - L) break;
    } else {
      const void* next = std::memchr(text + p + 1, b, n - L - p);
      if (next == nullptr) break;
      p = static_cast<size_t>(static_cast<const unsigned char*>(next) - text);
    }
    // A run's start, which no occurrence spans.
    if (AllOf(text + p, L, b, n - p)) return {p, true};
    if (shortRuns == kShortRuns) return {p, false};
    while (text[p] == b) ++p;  // it ends before L bytes
  }
  return {n, true};
}

// From p, the first of the occurrence offsets at or after `from` of the
// run that holds `from` (p < from + L): p when the run goes on to p + L,
// else the next long run's start past the run's end.
[[gnu::noinline]] LowRunFind FromGrid(const unsigned char* text, size_t n,
                                      unsigned char b, size_t L, size_t from,
                                      size_t p) {
  const size_t stop = p <= n && n - p >= L ? p + L : n;
  size_t end = from;
  while (end < stop && text[end] == b) ++end;
  if (end == p + L) return {p, true};
  return NextLongRun(text, n, b, L, end);
}

// RunStartBefore past the 64 bytes before `at`, which are all b.
[[gnu::noinline]] size_t RunStartFar(const unsigned char* text, size_t at,
                                     unsigned char b) {
  const Splat splat(b);
  for (; at >= 64; at -= 64)
    if (const size_t after = AfterLastOther(text + at - 64, splat); after != 0)
      return at - 64 + after;
  while (at > 0 && text[at - 1] == b) --at;
  return at;
}

// From `from`, inside the run that starts at s: the first of its
// occurrence offsets at or after `from`. A walk from the last
// occurrence's end is on them already: the answer is then `from` itself,
// taken by branches (never a select), so that the next call, whose
// `from` comes from it, waits for no look-back.
inline LowRunFind InRun(const unsigned char* text, size_t n, unsigned char b,
                        size_t L, size_t from, size_t s) {
  const size_t into = RemainderOf(from - s, L);
  if (into != 0) [[unlikely]]
    return FromGrid(text, n, b, L, from, from + (L - into));
  if (n - from >= L && AllOf(text + from, L, b, n - from)) [[likely]]
    return {from, true};
  return FromGrid(text, n, b, L, from, from);
}

// InRun where the bytes before `at` (<= from) may be b back to more than
// 64 bytes before `from`.
[[gnu::noinline]] LowRunFind InLongRun(const unsigned char* text, size_t n,
                                       unsigned char b, size_t L, size_t from,
                                       size_t at) {
  return InRun(text, n, b, L, from, RunStartFar(text, at, b));
}

}  // namespace

size_t RunStartBefore(const unsigned char* text, size_t at, unsigned char b) {
  if (at < 64) return RunStartFar(text, at, b);
  const size_t after = AfterLastOther(text + at - 64, Splat(b));
  return after != 0 ? at - 64 + after : RunStartFar(text, at - 64, b);
}

LowRunFind LowRunOccurrenceFrom(const Query& q, size_t from) {
  VOK_DCHECK(from <= q.n);
  const unsigned char* const text = q.text;
  const size_t n = q.n, L = q.L;
  const unsigned char b = q.P[0];
  if (from == n || text[from] != b) [[unlikely]]
    return NextLongRun(text, n, b, L, from);
  if (L == 1) return {from, true};
  // The run's start, found in the 64 bytes before `from` without a loop
  // where it lies there; every other way is a tail call, so that this
  // one needs no registers saved.
  if (from < 64) [[unlikely]]
    return InLongRun(text, n, b, L, from, from);
  const size_t after = AfterLastOther(text + from - 64, Splat(b));
  if (after == 0) return InLongRun(text, n, b, L, from, from - 64);
  return InRun(text, n, b, L, from, from - 64 + after);
}
