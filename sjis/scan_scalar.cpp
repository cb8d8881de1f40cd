// The portable reference kernel: the block scan one byte at a time.
#include <cstdint>
#include <type_traits>
#include <utility>

#include "sjis/block_lanes.h"
#include "sjis/debug_check.h"
#include "sjis/scan_state.h"

namespace {

#include "sjis/kernel_table.inc"

// Every comparison answers 0xFF or 0, never 1, so its result works directly as a mask in And and
// Where.
struct ByteLanes {
  using Vec = unsigned char;
  static constexpr unsigned kWidth = 1;
  static constexpr bool kExpands = false;  // no byte shuffle
  static constexpr bool kCompresses = false;
  static Vec Load(const unsigned char* p) { return *p; }
  static void Store(unsigned char* p, Vec v) { *p = v; }
  static Vec Splat(unsigned char b) { return b; }
  static Vec Eq(Vec a, Vec b) { return a == b ? 0xFF : 0; }
  // Bytes from 0x80 up compare as negative: 0x81 is -127 and so not greater than 0x40.
  static Vec GtS(Vec a, Vec b) {
    return static_cast<signed char>(a) > static_cast<signed char>(b) ? 0xFF : 0;
  }
  static Vec Or(Vec a, Vec b) { return static_cast<Vec>(a | b); }
  static Vec And(Vec a, Vec b) { return static_cast<Vec>(a & b); }
  static Vec Xor(Vec a, Vec b) { return static_cast<Vec>(a ^ b); }
  static Vec Sub(Vec a, Vec b) { return static_cast<Vec>(a - b); }
  static Vec Where(Vec c, Vec v) { return And(c, v); }
  // A true lane gives bit 0 set, the one-lane form of a movemask.
  static uint64_t Bits(Vec v) { return v >> 7; }
};

static_assert(BlockLanes<ByteLanes>);

}  // namespace

// A const object at namespace scope has internal linkage by default; extern lets other sources
// link to this table.
extern const ScanFunctions kScalarScan = FunctionsOf<ByteLanes>();
