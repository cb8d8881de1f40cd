// The contract of a kernel's vector traits, over which the block scan
// (sjis/block_scan.inc) is written once. Every traits file lists its
// members in the order below, and asserts the concept where it defines
// the traits, so that a kernel that lacks a member fails there, by name.
#pragma once

#include <concepts>
#include <cstdint>

namespace block_lanes {

template <typename V>
struct HitsOf {
  using type = typename V::Vec;
};
template <typename V>
requires requires { typename V::Hits; }
struct HitsOf<V> {
  using type = typename V::Hits;
};

}  // namespace block_lanes

// A compare's result: a vector of bytes all ones or zero, or, in kernels
// with mask registers, a mask of its own type V::Hits.
template <typename V>
using HitsOf = typename block_lanes::HitsOf<V>::type;

template <typename V>
concept BlockLanes = requires(const unsigned char* from, unsigned char* to,
                              typename V::Vec v, HitsOf<V> h, unsigned char b) {
  // Bytes per vector, dividing a block; whether the kernel expands one-byte
  // occurrences by a byte shuffle, and whether by a byte compress.
  requires std::same_as<decltype(V::kWidth), const unsigned>;
  requires std::same_as<decltype(V::kExpands), const bool>;
  requires std::same_as<decltype(V::kCompresses), const bool>;
  { V::Load(from) } -> std::same_as<typename V::Vec>;
  { V::Store(to, v) } -> std::same_as<void>;
  { V::Splat(b) } -> std::same_as<typename V::Vec>;
  { V::Eq(v, v) } -> std::same_as<HitsOf<V>>;
  { V::GtS(v, v) } -> std::same_as<HitsOf<V>>;  // signed byte greater-than
  { V::Or(v, v) } -> std::same_as<typename V::Vec>;
  { V::And(v, v) } -> std::same_as<typename V::Vec>;
  { V::Or(h, h) } -> std::same_as<HitsOf<V>>;
  { V::And(h, h) } -> std::same_as<HitsOf<V>>;
  { V::Xor(v, v) } -> std::same_as<typename V::Vec>;
  { V::Sub(v, v) } -> std::same_as<typename V::Vec>;
  // v's bytes where the compare h holds, zero elsewhere.
  { V::Where(h, v) } -> std::same_as<typename V::Vec>;
  // One bit per byte, byte 0 lowest.
  { V::Bits(h) } -> std::same_as<uint64_t>;
  // Expanding by a shuffle: two groups of eight bytes picked and stored.
  requires !V::kExpands || V::kCompresses || requires(uint32_t second) {
    V::PickStorePair(to, second, from, from, from, from);
  };
  // Expanding by a compress: a whole block's one-byte occurrences replaced
  // by 0, 1 or 2 bytes.
  requires !V::kCompresses || requires(uint64_t m, uint64_t * offsets) {
    { V::FlattenEights(offsets, m, m) } -> std::same_as<void>;
    {
      V::template ReplaceInBlock<0>(to, from, m, from)
      } -> std::same_as<uint32_t>;
    {
      V::template ReplaceInBlock<1>(to, from, m, from)
      } -> std::same_as<uint32_t>;
    {
      V::template ReplaceInBlock<2>(to, from, m, from)
      } -> std::same_as<uint32_t>;
  };
};

// Optional members, used where a kernel has them: the first `count` bytes
// from `from` with zeros after, reading none past them; and a copy of 64
// bytes in the kernel's own way.
template <typename V>
concept LoadsFirstBytes = requires(const unsigned char* from, unsigned count) {
  { V::LoadFirst(from, count) } -> std::same_as<typename V::Vec>;
};
template <typename V>
concept CopiesSixtyFour = requires(const unsigned char* from,
                                   unsigned char* to) {
  V::Copy64(to, from);
};

// Kernels whose vectors are wider than 128 bits clear the registers' upper
// halves before their operations return (vzeroupper), as callers' code
// built for SSE expects.
template <typename V>
concept ClearsUpperHalves = requires {
  V::ClearUpperHalves();
};
