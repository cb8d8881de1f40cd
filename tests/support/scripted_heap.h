// A heap for tests, linked in place of the C heap: it can refuse the Nth
// request (once, or from then on), records every requested size and counts
// the blocks still live.
#pragma once

#include <cstddef>
#include <vector>

namespace scripted_heap {

// Forgets the script and the recorded sizes; live blocks stay counted.
void Reset();

// Refuses request number `n` (1 for the next one), and with `fromThenOn`
// every request after it too. 0 refuses nothing.
void RefuseRequest(int n, bool fromThenOn);

// Sizes of every request since Reset, refused ones included.
const std::vector<size_t>& RequestedSizes();
int RequestCount();
int LiveBlocks();

}  // namespace scripted_heap
