// Deciding whether a candidate starts a character without walking every
// character from the cursor.
#pragma once

#include <cstdint>

#include "sjis/sjis_chars.h"

// The same answer as AdvanceToBoundary(text, n, cursor, target) (cursor
// <= target < n): target when the walk from `cursor` lands on it, target + 1
// when target is the trail byte of a double-byte character.
//
// A byte outside the trail class is never a second byte, so the walk lands
// on it; the walk therefore lands on a byte outside the trail class at
// target. Otherwise, before target stands a run of k lead bytes, cut off
// by the cursor or by a byte that is no lead. The walk lands on the run's
// first byte (the cursor, or just after a byte that cannot start a pair
// reaching past it), and then pairs the run's bytes, each followed by a
// trail-class byte: it lands on target when k is even, and steps over it
// when k is odd. Only bytes in [cursor, target] are read, so the work
// stays linear however many candidates fall inside one run.
constexpr uint32_t StepToBoundary(const unsigned char* text, uint32_t cursor,
                                  uint32_t target) {
  if (cursor >= target || !IsSjisTrail(text[target])) {
    return cursor > target ? cursor : target;
  }
  uint32_t runStart = target;
  while (runStart > cursor && IsSjisLead(text[runStart - 1])) --runStart;
  return ((target - runStart) & 1) == 0 ? target : target + 1;
}
