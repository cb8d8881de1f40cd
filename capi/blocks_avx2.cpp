// The block loops of capi/block_classes.h and capi/inspect_count.h, built
// for AVX2: this file alone is compiled with -mavx2, and only a processor
// whose search kernel is AVX2 or AVX-512 runs it. Each returns with the
// vector registers' upper halves clear, as the search kernels do
// (sjis/kernel_functions.inc): the compiler does not ensure it on every
// path.
#include "capi/blocks_avx2.h"

#include "capi/inspect_count.h"

#if defined(VOK_BLOCKS_AVX2)
#include <immintrin.h>

BlocksRead FirstInvalidInBlocksAvx2(const unsigned char* text, size_t n) {
  const BlocksRead read = FirstInvalidInBlocks(text, n);
  _mm256_zeroupper();
  return read;
}

size_t CountBlocksAvx2(vok_inspection* r, const unsigned char* text, size_t n) {
  const size_t read = CountBlocks(r, text, n);
  _mm256_zeroupper();
  return read;
}
#endif
