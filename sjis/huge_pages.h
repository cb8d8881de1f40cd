/* Advice that a large block about to be written be backed by transparent
 * huge pages. A block this large comes from fresh pages on every request
 * (glibc maps it anew above its mmap threshold): huge pages on the whole
 * 2 MiB pages inside it cut its page faults about 500-fold where the
 * system offers them in madvise mode. Smaller blocks come back warm from
 * the heap. Callable from C (the Python module) and C++. */
#ifndef VOKSTR_SJIS_HUGE_PAGES_H
#define VOKSTR_SJIS_HUGE_PAGES_H

#include <stddef.h>

/* Blocks of this many bytes or more are advised. */
#define VOK_HUGE_ADVICE_FROM ((size_t)8 << 20)

#ifdef __cplusplus
extern "C" {
#endif

/* Advises the whole 2 MiB pages inside block[0, size) when size is at
 * least VOK_HUGE_ADVICE_FROM, on Linux; advice only, so nothing changes
 * where the system refuses it, and nothing is done elsewhere. */
void VokAdviseHugePages(void* block, size_t size);

#ifdef __cplusplus
}
#endif

#endif
