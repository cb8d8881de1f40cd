/* vokstr: Shift_JIS (CP932) text searched, counted and replaced as bytes.
 *
 * Texts and patterns are byte spans: a pointer and a length, any bytes at
 * all (NUL included), never decoded. An occurrence of a pattern counts
 * only where a character starts, reading the text's characters from its
 * first byte, so that a pattern such as "\\" or "|" never matches the
 * second byte of a double-byte character. Occurrences never overlap and
 * are taken left to right. ASCII letters match exactly unless
 * VOK_FOLD_ASCII is given; double-byte characters always match exactly.
 *
 * The walk of characters: a lead byte (0x81-0x9F, 0xE0-0xFC) followed by a
 * trail byte (0x40-0x7E, 0x80-0xFC) is one character of two bytes; every
 * other byte is a character of one byte, invalid ones included (0x80, 0xA0,
 * 0xFD-0xFF, and a lead byte before a byte that is no trail byte or at the
 * end). So in 81 0A 5C the 5C starts a character and is found, in 81 5C 78
 * it is the second byte of 81 5C and is not. Invalid bytes never stop a
 * search; vok_validate says where the first one is.
 *
 * Texts may be of any size; a pattern longer than 1 GiB (2^30 bytes) in a
 * text at least as long gives VOK_ERR_TOO_LONG.
 *
 * Every function returns a status (VOK_OK or a negative VOK_ERR_*) and
 * writes its results through out-parameters, which are left unchanged on
 * a failure. The library keeps no mutable state shared between calls but
 * the choice of search kernel, made once and safely from any thread:
 * every function may be called from many threads at once.
 */
#ifndef VOKSTR_H
#define VOKSTR_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) || !defined(__GNUC__)
#define VOK_API
#else
#define VOK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define VOK_OK 0
#define VOK_ERR_EMPTY_PATTERN (-1) /* a pattern of length 0 */
#define VOK_ERR_NO_MEMORY (-2) /* the allocator or the working heap refused */
#define VOK_ERR_TOO_LONG (-3)  /* a result the platform cannot address */
/* a null pointer with a non-zero length, a null out-parameter, an unknown
 * flag */
#define VOK_ERR_ARGUMENT (-4)

/* ASCII letters match in either case; double-byte characters always
 * exactly. */
#define VOK_FOLD_ASCII 1u

/* Returns a block of `size` bytes (size may be 0: return a pointer that
 * is not null all the same), or null to refuse. */
typedef void* (*vok_alloc_fn)(void* context, size_t size);

/* The number of occurrences of the pattern in the text (the number of
 * fields cut at it is *count + 1). */
VOK_API int vok_count(const void* text, size_t text_len, const void* pattern,
                      size_t pattern_len, unsigned flags, uint64_t* count);

/* The first occurrence that starts at or after byte `from`: its offset in
 * *at (a size_t, as text_len and from are), or text_len when there is none
 * (also when from > text_len). The occurrences are those of the whole
 * text, from its first byte: `from` may fall inside a character, or inside
 * an occurrence, and changes nothing but where the answer may start. */
VOK_API int vok_find(const void* text, size_t text_len, const void* pattern,
                     size_t pattern_len, unsigned flags, size_t from,
                     size_t* at);

/* The offsets of up to `capacity` occurrences that start at or after
 * `from`, in order, into offsets[0, *written). Fewer than `capacity`
 * means there are no more; to go on, call again with `from` set to the
 * last offset plus pattern_len, which continues the same sequence.
 * capacity 0 writes nothing and sets *written to 0 (offsets may then be
 * null), so a loop that goes on while *written == capacity needs a
 * capacity of at least 1. The offsets are uint64_t, not size_t, so that
 * the array has one layout in 32-bit and 64-bit builds alike and can be
 * handed on as it is (as an array of unsigned 64-bit integers). */
VOK_API int vok_find_all(const void* text, size_t text_len, const void* pattern,
                         size_t pattern_len, unsigned flags, size_t from,
                         uint64_t* offsets, size_t capacity, size_t* written);

/* A search that goes on: the occurrences of a pattern in a text, handed
 * out in order over as many calls of vok_search_next as the caller likes,
 * each continuing the same scan where the last one stopped, so that
 * walking a text in batches of any size costs one scan of it. The
 * occurrences are those of vok_find_all from `from`. The text and the
 * pattern are not copied: they must stay in place, unchanged, until
 * vok_search_free. A search is used by one thread at a time; separate
 * searches may run on many threads at once. */
typedef struct vok_search vok_search;

/* Starts a search (the statuses of vok_find_all, and VOK_ERR_NO_MEMORY
 * when the working heap refuses); *search is the caller's to release with
 * vok_search_free. */
VOK_API int vok_search_new(const void* text, size_t text_len,
                           const void* pattern, size_t pattern_len,
                           unsigned flags, size_t from, vok_search** search);

/* The offsets of up to `capacity` next occurrences, in order, into
 * offsets[0, *written). Fewer than `capacity` means there are no more,
 * and every later call writes 0. */
VOK_API int vok_search_next(vok_search* search, uint64_t* offsets,
                            size_t capacity, size_t* written);

/* Releases a search; a null one is ignored. */
VOK_API void vok_search_free(vok_search* search);

/* The text with its first `most` occurrences of old_ (UINT64_MAX for all)
 * replaced by new_. With nothing to replace (no occurrence, or most 0),
 * no allocator is called: *result is null, *result_len 0 and *replaced 0,
 * and the text itself is the answer. Otherwise alloc is called exactly
 * once, for the result's exact size, and the whole result is written
 * there; it is the caller's to release. A null alloc means malloc (release
 * the result with free). A refusal, by alloc or by the working heap, gives
 * VOK_ERR_NO_MEMORY with nothing leaked; a result longer than SIZE_MAX
 * bytes gives VOK_ERR_TOO_LONG before any request. */
VOK_API int vok_replace(const void* text, size_t text_len, const void* old_,
                        size_t old_len, const void* new_, size_t new_len,
                        unsigned flags, uint64_t most, vok_alloc_fn alloc,
                        void* context, void** result, size_t* result_len,
                        uint64_t* replaced);

/* The offset of the first byte that starts no Shift_JIS character, or
 * text_len when every byte belongs to one. A character is a byte
 * 0x00-0x7F or 0xA1-0xDF, or a lead byte (0x81-0x9F, 0xE0-0xFC) followed
 * by a trail byte (0x40-0x7E, 0x80-0xFC). So the first invalid byte is
 * 0x80, 0xA0 or 0xFD-0xFF where a character starts, or a lead byte whose
 * next byte is no trail byte or is past the end. The byte classes decide,
 * not the table of assigned characters. */
VOK_API int vok_validate(const void* text, size_t text_len,
                         size_t* first_invalid);

/* The library's version, "MAJOR.MINOR.PATCH". */
VOK_API const char* vok_version(void);

/* The name of the search kernel in use: scalar, sse2, avx2, avx512 or
 * neon. The environment variable VOKSTR_FORCE_KERNEL=NAME, read once at
 * the first search, selects a kernel the processor runs; an unknown or
 * unsupported name is ignored. */
VOK_API const char* vok_kernel(void);

#ifdef __cplusplus
}
#endif

#endif /* VOKSTR_H */
