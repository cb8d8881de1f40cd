// The host's comparison mode and what it means to a search: the one place
// a mode number becomes the engine's `folds`.
#pragma once

#include <cstdint>

// The mode vok_StrCheckType keeps of the host's argument: its low 16 bits,
// read as a signed value (65536 selects mode 0).
constexpr int16_t StoredMode(int32_t type) {
  return static_cast<int16_t>(static_cast<uint16_t>(type & 0xFFFF));
}

// Mode 0 matches single-byte letters in either case; any other mode
// compares every byte exactly.
constexpr bool ModeFolds(int16_t mode) { return mode == 0; }
