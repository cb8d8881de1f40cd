// How the benchmark process treats the memory it frees.
#pragma once

namespace bench {

// Keeps freed memory in the process, as a long-running host does: blocks
// below 32 MB come from the heap and are reused, never handed back to the
// system. The figures then time the work, not the first touch of fresh
// pages after every free. Larger blocks are still mapped afresh each time,
// for every route alike.
void KeepFreedMemory();

}  // namespace bench
