// The variants of the block scan, fixed at compile time: each kernel is
// instantiated once for every kind below, and a scan picks its functions
// by ScanKindIndex when it starts, so no loop branches on them.
#pragma once

// Boundary: the separator's first byte is of the trail class, so a
// candidate counts only where a character starts. Simple: the scan is
// neither sequential (the separator cannot overlap itself or end in a lone
// lead byte) nor verified, and the separator has at most two bytes, so a
// candidate on a start is a hit.
template <bool Boundary, bool Simple>
struct ScanKind {
  static constexpr bool kBoundary = Boundary;
  static constexpr bool kSimple = Simple;
  // Kinds without boundaries that are not simple overlap themselves or are
  // verified, so their separators have two bytes at least.
  static constexpr bool kTwoBytesAtLeast = !Boundary && !Simple;
  // Only the candidate test decides a block: counts and k-th searches
  // then keep a branch-free block loop, which skipping quiet blocks and
  // a ring of blocks with hits would spoil.
  static constexpr bool kTestDecides = !Boundary && Simple;
  // A lone lead byte at the end of an occurrence breaks a lead run.
  static constexpr bool kBreaksRuns = Boundary && !Simple;
};

constexpr unsigned kScanKinds = 4;

constexpr unsigned ScanKindIndex(bool boundary, bool simple) {
  return (boundary ? 2u : 0u) + (simple ? 1u : 0u);
}

// The kind at index i, so that tables follow ScanKindIndex.
template <unsigned I>
using ScanKindAt = ScanKind<(I & 2u) != 0, (I & 1u) != 0>;

static_assert(ScanKindIndex(ScanKindAt<3>::kBoundary, ScanKindAt<3>::kSimple) ==
              3);
static_assert(ScanKindIndex(ScanKindAt<2>::kBoundary, ScanKindAt<2>::kSimple) ==
              2);
static_assert(ScanKindIndex(ScanKindAt<1>::kBoundary, ScanKindAt<1>::kSimple) ==
              1);
