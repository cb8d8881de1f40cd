// A regular file mapped into memory whole, read-only: for the CSV record
// starts of vokhost cut -j, which need the text held whole.
#pragma once

#include <cstddef>

namespace vokhost {

struct MappedFile {
  const char* data = nullptr;  // null when the file could not be mapped
  size_t size = 0;
#if defined(_WIN32)
  void* mapping = nullptr;
#endif

  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();
};

// Gives back the memory that bytes [begin, end) of the map hold, which
// stay readable (read again from the file): a map read once, piece by
// piece, then holds no more than the pieces being read.
void ReleaseMapped(const MappedFile& file, size_t begin, size_t end);

// Maps the `size` bytes of the open regular file `fd`; false when the
// system cannot (an address space too small, a file of 0 bytes).
bool MapFile(int fd, size_t size, MappedFile* file);

}  // namespace vokhost
