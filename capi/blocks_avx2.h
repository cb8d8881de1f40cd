// The block loops of vok_validate and vok_inspect built for AVX2
// (capi/blocks_avx2.cpp, the one file built with -mavx2), and which loops a
// call takes.
#pragma once

#include <cstddef>

#include "capi/block_classes.h"
#include "include/vokstr.h"
#include "sjis/scan_kernels.h"

#if defined(VOK_BLOCK_CLASSES) && defined(__x86_64__)
#define VOK_BLOCKS_AVX2 1
BlocksRead FirstInvalidInBlocksAvx2(const unsigned char* text, size_t n);
size_t CountBlocksAvx2(vok_inspection* r, const unsigned char* text, size_t n);
#endif

namespace {

// The loops the search kernel in use asks for: 0 none (the scalar kernel:
// a character at a time), 1 those of this file's instruction set, 2 AVX2.
inline int BlockLoopsInUse() {
  const int kernel = ActiveSearchKernel();
  if (kernel == SearchKernelScalar) return 0;
#if defined(VOK_BLOCKS_AVX2)
  if (kernel == SearchKernelAvx2 || kernel == SearchKernelAvx512) return 2;
#endif
  return 1;
}

}  // namespace
