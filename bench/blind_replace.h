// The blind limit of a replacement: the fastest plain loops that write the
// same output as ReplaceAll where character boundaries do not matter (they
// ignore them), letters of the old string folded as the library folds
// them. Each writes into a warm buffer of the caller's; the timed job then
// has the host build its string from it, as the library's result is.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace bench {

struct BlindPattern {
  std::string_view old, with;
  unsigned char orBits[256];  // 0x20 at folded letters, else 0
  unsigned char value[256];   // old[j] | orBits[j]
  bool usable;                // old is at most 256 bytes
};

inline BlindPattern MakeBlindPattern(std::string_view old,
                                     std::string_view with, bool folded) {
  BlindPattern p{old, with, {}, {}, old.size() >= 1 && old.size() <= 256};
  for (size_t j = 0; p.usable && j < old.size(); ++j) {
    const auto c = static_cast<unsigned char>(old[j]);
    const bool letter = (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
    p.orBits[j] = folded && letter ? 0x20 : 0;
    p.value[j] = static_cast<unsigned char>(c | p.orBits[j]);
  }
  return p;
}

// The output's room: every byte an occurrence, and 2 to spare.
inline size_t BlindRoom(const BlindPattern& p, size_t n) {
  const size_t L = p.old.size();
  return (n / L + 1) * (p.with.size() > L ? p.with.size() : L) + 2;
}

inline bool BlindMatch(const BlindPattern& p, const unsigned char* t) {
  for (size_t j = 0; j < p.old.size(); ++j)
    if ((t[j] | p.orBits[j]) != p.value[j]) return false;
  return true;
}

// One byte at a time. A one-byte old string and a new string of at most two
// bytes take no branch per byte: two bytes are stored, and the output moves
// on by one or by the new string's length.
inline size_t BlindByteLoop(const BlindPattern& p, const unsigned char* t,
                            size_t n, unsigned char* out) {
  const size_t L = p.old.size(), d = p.with.size();
  const auto* w = reinterpret_cast<const unsigned char*>(p.with.data());
  size_t o = 0;
  if (L == 1 && d <= 2) {
    const unsigned char orBits = p.orBits[0], value = p.value[0];
    const unsigned w0 = d > 0 ? w[0] : 0, w1 = d > 1 ? w[1] : 0;
    for (size_t i = 0; i < n; ++i) {
      const unsigned char c = t[i];
      const bool hit = (c | orBits) == value;
      const auto pair = static_cast<uint16_t>((hit ? w0 : c) | w1 << 8);
      std::memcpy(out + o, &pair, 2);
      o += hit ? d : 1;
    }
    return o;
  }
  size_t i = 0;
  while (i + L <= n) {
    if (BlindMatch(p, t + i)) {
      std::memcpy(out + o, w, d);
      o += d;
      i += L;
    } else {
      out[o++] = t[i++];
    }
  }
  std::memcpy(out + o, t + i, n - i);
  return o + (n - i);
}

// memchr to the next exact first byte, memcpy for the runs between
// occurrences. Only where the first byte does not fold (else 0, with
// *usable false).
inline size_t BlindRunLoop(const BlindPattern& p, const unsigned char* t,
                           size_t n, unsigned char* out, bool* usable) {
  *usable = p.orBits[0] == 0;
  if (!*usable) return 0;
  const size_t L = p.old.size(), d = p.with.size();
  size_t o = 0, from = 0, at = 0;
  while (at + L <= n) {
    const void* hit = std::memchr(t + at, p.value[0], n - L + 1 - at);
    if (hit == nullptr) break;
    at = static_cast<size_t>(static_cast<const unsigned char*>(hit) - t);
    if (!BlindMatch(p, t + at)) {
      ++at;
      continue;
    }
    std::memcpy(out + o, t + from, at - from);
    o += at - from;
    std::memcpy(out + o, p.with.data(), d);
    o += d;
    at += L;
    from = at;
  }
  std::memcpy(out + o, t + from, n - from);
  return o + (n - from);
}

}  // namespace bench
