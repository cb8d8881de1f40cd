// The ASCII run at the start of a span, found (and copied) 16 bytes at a
// time: the common text of a conversion is mostly such runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The length of the ASCII run that starts at in[0], counted in whole
// blocks of in[0, n): up to the first non-ASCII byte, or to the end of the
// last whole block. With kCopy, the blocks read are copied to out, which
// must have room for n bytes (bytes past the run's length may be written).
template <bool kCopy>
inline size_t AsciiRun(const unsigned char* in, size_t n, unsigned char* out) {
  size_t i = 0;
#if defined(__SSE2__)
  const auto load = [&](size_t at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
  };
  const auto store = [&](size_t at, __m128i v) {
    if constexpr (kCopy)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), v);
  };
  // A short run, between two characters that are not ASCII, ends in the
  // first block.
  if (n >= 16) {
    const __m128i a = load(0);
    store(0, a);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(a));
    if (mask != 0) return static_cast<size_t>(__builtin_ctz(mask));
    i = 16;
  }
  while (n - i >= 64) {
    const __m128i a = load(i), b = load(i + 16), c = load(i + 32),
                  d = load(i + 48);
    store(i, a);
    store(i + 16, b);
    store(i + 32, c);
    store(i + 48, d);
    if (_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0)
      break;
    i += 64;
  }
  while (n - i >= 16) {
    const __m128i a = load(i);
    store(i, a);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(a));
    if (mask != 0) return i + static_cast<size_t>(__builtin_ctz(mask));
    i += 16;
  }
#else
  while (n - i >= 8) {
    uint64_t word;
    std::memcpy(&word, in + i, sizeof word);
    if constexpr (kCopy) std::memcpy(out + i, &word, sizeof word);
    if ((word & 0x8080808080808080u) != 0) {
      while ((in[i] & 0x80) == 0) ++i;
      return i;
    }
    i += 8;
  }
#endif
  return i;
}

// The ASCII run at in[i] of in[0, n), copied to out[o] of out[0, cap) in
// whole blocks, as far as both have room.
inline size_t CopyAsciiRun(const unsigned char* in, size_t i, size_t n,
                           unsigned char* out, size_t o, size_t cap) {
  const size_t room = n - i < cap - o ? n - i : cap - o;
  return AsciiRun<true>(in + i, room, out + o);
}
