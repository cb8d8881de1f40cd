// The block loops of capi/block_classes.h and capi/inspect_count.h, built
// for AVX2: this file alone is compiled with -mavx2, and only a processor
// whose search kernel is AVX2 or AVX-512 runs it.
#include "capi/blocks_avx2.h"

#include "capi/inspect_count.h"

#if defined(VOK_BLOCKS_AVX2)
BlocksRead FirstInvalidInBlocksAvx2(const unsigned char* text, size_t n) {
  return FirstInvalidInBlocks(text, n);
}

size_t CountBlocksAvx2(vok_inspection* r, const unsigned char* text, size_t n) {
  return CountBlocks(r, text, n);
}
#endif
