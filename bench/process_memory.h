// How the benchmark process treats the memory it frees.
#pragma once

namespace bench {

// Keeps freed memory in the process, as a long-running host does: every
// block comes from the heap (none is mapped on its own) and freed memory is
// reused, never handed back to the system. The figures then time the work,
// not the first touch of fresh pages after every free, which would grow
// with the size of each result. It holds for every route alike.
void KeepFreedMemory();

}  // namespace bench
