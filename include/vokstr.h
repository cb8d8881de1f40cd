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
#define VOK_ERR_RECORD_TOO_LONG (-5) /* a CSV record longer than the reader's limit */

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

/* CSV records, read as Python's csv.reader reads them with its default
 * dialect, over Shift_JIS bytes (the rules, each as csv.reader has it):
 * - a record ends at CR LF, LF or a lone CR outside quotes; a line end at
 *   the input's end ends the last record, and adds no empty one;
 * - an empty line is a record with no field (field_count 0);
 * - fields are cut at each occurrence of the separator outside quotes (any
 *   byte string without quote, CR or LF, found at character starts as
 *   vok_find finds it, VOK_FOLD_ASCII as there);
 * - a field that starts with a quote (0x22) runs to the quote that closes
 *   it and may hold separators, line ends and doubled quotes ("" for ");
 *   text after its closing quote is part of the field, up to the next
 *   separator or line end; a quote anywhere else is text;
 * - a quote that is still open at the input's end ends the field and the
 *   record there.
 * A field is given as it stands in the input (quotes and all), or with
 * VOK_CSV_UNQUOTE as its content: quotes removed, "" as ".
 *
 * A record's length is its bytes from its first one up to (not including)
 * the line end that ends it. A record longer than the reader's limit gives
 * VOK_ERR_RECORD_TOO_LONG; the reader then holds no byte past the limit
 * and goes on from the first line end after the record's first byte (so
 * the next record starts on the next physical line), its quotes forgotten.
 * The reader holds at most one record's bytes (up to the limit), its
 * fields and its content, whatever the size of the input.
 *
 * A reader is used by one thread at a time; separate readers may run on
 * many threads at once. */
typedef struct vok_csv vok_csv;

/* Fields given as their content (quotes removed, "" as "). */
#define VOK_CSV_UNQUOTE 2u

/* The record limit when vok_csv_new is given 0: 16 MiB. */
#define VOK_CSV_RECORD_LIMIT_DEFAULT ((size_t)16 << 20)

/* One field: `len` bytes at `data` (data may be null when len is 0). */
typedef struct vok_csv_field {
  const char* data;
  size_t len;
} vok_csv_field;

/* One record: fields[0, field_count), and where it begins: its physical
 * line (from 1; CR LF, LF and a lone CR each end a line, inside quotes
 * too) and the offset of its first byte in the whole input. The fields
 * point into the block fed or into the reader, and stay valid until the
 * reader's next call. */
typedef struct vok_csv_record {
  const vok_csv_field* fields;
  size_t field_count;
  uint64_t line;
  uint64_t offset;
} vok_csv_record;

/* Starts a reader: the separator (copied), flags VOK_FOLD_ASCII and
 * VOK_CSV_UNQUOTE, and the record limit in bytes (0 for
 * VOK_CSV_RECORD_LIMIT_DEFAULT). VOK_ERR_EMPTY_PATTERN for an empty
 * separator, VOK_ERR_ARGUMENT for one holding a quote, CR or LF or for an
 * unknown flag, VOK_ERR_NO_MEMORY when the working heap refuses; *reader
 * is the caller's to release with vok_csv_free. */
VOK_API int vok_csv_new(const void* separator, size_t separator_len,
                        unsigned flags, size_t record_limit,
                        vok_csv** reader);

/* Gives the reader the next block of the input (any size, 0 included).
 * The block is not copied: it must stay in place, unchanged, until the
 * reader's next vok_csv_feed, vok_csv_finish or vok_csv_free. Only once
 * vok_csv_next has given *got 0 (or before the first record):
 * VOK_ERR_ARGUMENT otherwise, and after vok_csv_finish. */
VOK_API int vok_csv_feed(vok_csv* reader, const void* block,
                         size_t block_len);

/* The input has ended: the record the reader holds (an unclosed quote, or
 * a last line without a line end) is complete. */
VOK_API int vok_csv_finish(vok_csv* reader);

/* The next record into *record with *got 1, or *got 0 when the bytes fed
 * hold no more complete record (after vok_csv_finish: there is none
 * left); the block last fed may then be reused. VOK_ERR_RECORD_TOO_LONG
 * for a record over the limit (vok_csv_where says where it began; the
 * next call goes on after it), VOK_ERR_NO_MEMORY when the working heap
 * refuses (the reader is then of no more use but to be freed). */
VOK_API int vok_csv_next(vok_csv* reader, vok_csv_record* record, int* got);

/* Where the record last given or refused by vok_csv_next began: its line
 * and byte offset as in vok_csv_record. */
VOK_API int vok_csv_where(const vok_csv* reader, uint64_t* line,
                          uint64_t* offset);

/* Releases a reader; a null one is ignored. */
VOK_API void vok_csv_free(vok_csv* reader);

/* Exact record starts for work in parallel. A text held whole (a memory
 * map) is cut into consecutive blocks [cut_i, cut_i+1), cut_0 = 0; each
 * block is summarized on its own (on any thread), and the summaries,
 * combined in order, give for each block the first record start at or
 * after its cut: exactly where a reading of the text from its first byte
 * starts a record. The summary of a block is what it does to the reader's
 * state: a line start is either a record start or inside a quoted field,
 * and the block's lines are read from each of the two. */
typedef struct vok_csv_block {
  uint64_t line_start;      /* the first line start at or after the cut */
  uint64_t first_start[2];  /* the first record start in the block from
                               line_start outside [0] or inside [1]
                               quotes; UINT64_MAX for none */
  unsigned char inside_after[2]; /* inside quotes at the next block's
                                    line start, from each */
} vok_csv_block;

/* Summarizes the block [begin, end) of the text (begin <= end <=
 * text_len; its last line is read on past `end` up to its line end). The
 * separator and flags (VOK_FOLD_ASCII only) as in vok_csv_new. */
VOK_API int vok_csv_scan_block(const void* text, size_t text_len,
                               const void* separator, size_t separator_len,
                               unsigned flags, size_t begin, size_t end,
                               vok_csv_block* block);

/* From the summaries of consecutive blocks that start at the text's first
 * byte, starts[i] = the first record start at or after block i's cut
 * (text_len when there is none). */
VOK_API int vok_csv_block_starts(const vok_csv_block* blocks, size_t count,
                                 size_t text_len, uint64_t* starts);

/* Both in one call: for ascending cuts[0, count), starts[i] = the first
 * record start at or after cuts[i]. */
VOK_API int vok_csv_record_starts(const void* text, size_t text_len,
                                  const void* separator,
                                  size_t separator_len, unsigned flags,
                                  const uint64_t* cuts, size_t count,
                                  uint64_t* starts);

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
