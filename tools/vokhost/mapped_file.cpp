/*
 * Maps an open file read-only through the system's own calls, lets parts of the map be dropped
 * from memory, and unmaps it when the MappedFile is destroyed. The fields are filled in only after
 * mapping succeeds, so a null `data` tells the destructor that there is nothing to undo.
 */
#include "tools/vokhost/mapped_file.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace vokhost {

bool MapFile(int fd, size_t size, MappedFile* file) {
  if (size == 0) return false;
#if defined(_WIN32)
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  HANDLE mapping =
      CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return false;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
  if (view == nullptr) {
    // The destructor would not close this handle, as `file` has not received it yet.
    CloseHandle(mapping);
    return false;
  }
  file->mapping = mapping;
  file->data = static_cast<const char*>(view);
#else
  void* view = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) return false;
  file->data = static_cast<const char*>(view);
#endif
  file->size = size;
  return true;
}

void ReleaseMapped(const MappedFile& file, size_t begin, size_t end) {
#if defined(_WIN32)
  (void)file, (void)begin, (void)end;  // the system trims the working set
#else
  const size_t page = 4096;
  // Rounds inward to whole pages, so bytes next to the range are untouched: 5000 to 13000 releases
  // 8192 to 12288.
  const size_t from = (begin + page - 1) / page * page;
  const size_t to = end / page * page;
  if (from < to)
    madvise(const_cast<char*>(file.data) + from, to - from, MADV_DONTNEED);
#endif
}

MappedFile::~MappedFile() {
  if (data == nullptr) return;
#if defined(_WIN32)
  UnmapViewOfFile(data);
  CloseHandle(mapping);
#else
  munmap(const_cast<char*>(data), size);
#endif
}

}  // namespace vokhost
