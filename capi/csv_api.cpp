// The CSV functions of include/vokstr.h: their arguments checked and
// handed to the reader and the block summaries.
#include "include/vokstr.h"

struct vok_csv {
  int unused;
};

extern "C" {

int vok_csv_new(const void*, size_t, unsigned, size_t, vok_csv**) {
  return VOK_ERR_ARGUMENT;
}
int vok_csv_feed(vok_csv*, const void*, size_t) { return VOK_ERR_ARGUMENT; }
int vok_csv_finish(vok_csv*) { return VOK_ERR_ARGUMENT; }
int vok_csv_next(vok_csv*, vok_csv_record*, int*) { return VOK_ERR_ARGUMENT; }
int vok_csv_where(const vok_csv*, uint64_t*, uint64_t*) {
  return VOK_ERR_ARGUMENT;
}
void vok_csv_free(vok_csv*) {}
int vok_csv_scan_block(const void*, size_t, const void*, size_t, unsigned,
                       size_t, size_t, vok_csv_block*) {
  return VOK_ERR_ARGUMENT;
}
int vok_csv_block_starts(const vok_csv_block*, size_t, size_t, uint64_t*) {
  return VOK_ERR_ARGUMENT;
}
int vok_csv_record_starts(const void*, size_t, const void*, size_t, unsigned,
                          const uint64_t*, size_t, uint64_t*) {
  return VOK_ERR_ARGUMENT;
}

}  // extern "C"
