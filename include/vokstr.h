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

/* Conversion between CP932 and UTF-8.
 *
 * The tables are those of Windows' code page 932: every pair CP932
 * assigns, and also the single bytes 0x80 (U+0080), 0xA0 (U+F8F0) and
 * 0xFD-0xFF (U+F8F1-U+F8F3); the user-defined codes F040-F9FC are
 * U+E000-U+E757. Encoding writes, for a character CP932 holds more than
 * once, the code Windows writes (U+2170 as FA 40, never EE EF), and never
 * a look-alike of a character CP932 lacks.
 *
 * Both directions stream: the caller declares the state (vok_decoder,
 * vok_encoder), initialises it, and passes the input in pieces of any
 * size; a character cut between two pieces is carried in the state, so
 * the output is the same wherever the input is cut. The state is the
 * caller's alone: no call keeps a pointer into it or into the input. */

/* Conversion policies, given when the state is initialised. */
#define VOK_STRICT 0u  /* stop at input that does not convert */
#define VOK_REPLACE 1u /* write U+FFFD (decoding) or '?' (encoding) for it */

/* What a conversion call reports besides an error (non-negative: the
 * vok_progress out-parameter is written). */
#define VOK_OUTPUT_FULL 1 /* the output space ran out; call again with the rest */
#define VOK_INVALID 2     /* VOK_STRICT met input that does not convert */

/* What did not convert (vok_progress.bad_kind). */
#define VOK_BAD_BYTE 1       /* a byte that starts no character: 0x81-0x9F or
                              * 0xE0-0xFC not followed by a trail byte */
#define VOK_BAD_UNASSIGNED 2 /* a lead and a trail byte that no table assigns */
#define VOK_BAD_TRUNCATED 3  /* a character cut by the end of the input */
#define VOK_BAD_UTF8 4       /* encoding: bytes that are not UTF-8 */
#define VOK_BAD_UNMAPPED 5   /* encoding: a character CP932 does not hold */

/* What one conversion call did. */
typedef struct vok_progress {
  size_t read;     /* bytes of this call's input consumed */
  size_t written;  /* bytes written to this call's output */
  /* Set for VOK_INVALID, and 0 otherwise: */
  uint64_t bad_at;   /* the first byte that does not convert, counted from
                      * the first byte the state was given */
  uint32_t bad_len;  /* how many bytes it spans */
  uint32_t bad_kind; /* VOK_BAD_* */
} vok_progress;

/* The state of a decoder, CP932 to UTF-8. Its members are the library's:
 * read none, write none, copy it only between calls. */
typedef struct vok_decoder {
  uint64_t consumed_; /* bytes given so far */
  uint32_t flags_;
  uint8_t held_;      /* a lead byte carried to the next call, if held_n_ */
  uint8_t held_n_;
  uint8_t stopped_;   /* VOK_INVALID reported: the next call goes on past it */
  uint8_t reserved_;
} vok_decoder;

/* The state of an encoder, UTF-8 to CP932, in the same terms. */
typedef struct vok_encoder {
  uint64_t consumed_;
  uint32_t flags_;
  uint8_t held_[3]; /* the start of a UTF-8 sequence carried to the next call */
  uint8_t held_n_;
} vok_encoder;

/* Output space that always takes a whole call's input: decoding writes at
 * most 3 bytes for each byte read or held, encoding at most one for each. */
#define VOK_DECODE_BOUND(in_len) (3 * ((size_t)(in_len) + 1))
#define VOK_ENCODE_BOUND(in_len) ((size_t)(in_len) + 4)

/* A fresh state with policy `flags` (VOK_STRICT or VOK_REPLACE); an
 * unknown flag gives VOK_ERR_ARGUMENT and leaves *state unchanged. */
VOK_API int vok_decoder_init(vok_decoder* state, unsigned flags);
VOK_API int vok_encoder_init(vok_encoder* state, unsigned flags);

/* Converts in[0, in_len) into out[0, out_cap), which must not overlap it.
 * `last` non-zero says no input follows: a character the input's end cuts
 * is then reported (VOK_BAD_TRUNCATED) or replaced, and the state is fresh
 * again afterwards. Returns:
 *  - VOK_OK: the whole input read (a partial character at its end held
 *    unless `last`);
 *  - VOK_OUTPUT_FULL: progress->read bytes read, the rest is for the next
 *    call (a call with out_cap >= VOK_DECODE_BOUND(in_len), or
 *    VOK_ENCODE_BOUND, never gives it);
 *  - VOK_INVALID (VOK_STRICT only): everything before the bad bytes is
 *    converted and written; progress->bad_* say what and where. The next
 *    call goes on with in + progress->read, past the bad bytes the way
 *    VOK_REPLACE would: so a caller may write what it likes in their
 *    place and continue;
 *  - VOK_ERR_ARGUMENT: a null state or progress, or a null span with a
 *    non-zero length; nothing is read, written or changed.
 * Where decoding resumes after bytes that do not decode is where Python's
 * cp932 codec resumes with errors='replace': one byte after the start of
 * the bad bytes (so bad_len 2, for an unassigned pair, still resumes at
 * its trail byte, which may start a character). Encoding resumes after
 * the bad bytes: after each maximal part of an ill-formed UTF-8 sequence
 * (one '?' for each, as Python's UTF-8 decoder gives one U+FFFD), or
 * after an unmapped character (one '?'). Surrogates, overlong forms and
 * code points past U+10FFFF are not UTF-8. */
VOK_API int vok_decode(vok_decoder* state, const void* in, size_t in_len,
                       int last, void* out, size_t out_cap,
                       vok_progress* progress);
VOK_API int vok_encode(vok_encoder* state, const void* in, size_t in_len,
                       int last, void* out, size_t out_cap,
                       vok_progress* progress);

/* What a CP932 text holds, read from its first byte as vok_validate reads
 * it, a byte that starts no character counting as one and the reading
 * going on at the next byte. */
typedef struct vok_inspection {
  uint64_t first_invalid;    /* vok_validate's answer */
  uint64_t first_undecodable; /* where VOK_STRICT decoding stops, or text_len */
  uint64_t ascii;            /* 0x00-0x7F */
  uint64_t kana;             /* half-width kana, 0xA1-0xDF */
  uint64_t jis_x0208;        /* pairs of JIS X 0208 (lead 81-84, 88-9F, E0-EA) */
  uint64_t nec_row13;        /* NEC row 13, lead 87 */
  uint64_t nec_ibm;          /* NEC-selected IBM extensions, lead ED, EE */
  uint64_t ibm;              /* IBM extensions, lead FA-FC */
  uint64_t user_defined;     /* lead F0-F9 */
  uint64_t single_extra;     /* 0x80, 0xA0, 0xFD-0xFF: decoded, not characters */
  uint64_t unassigned;       /* lead and trail bytes that no table assigns */
  uint64_t invalid;          /* other bytes that start no character */
  uint64_t round_trip_changes;   /* characters whose code comes back
                                  * different after decode and encode */
  uint64_t first_round_trip_change; /* the first's offset, or text_len */
  uint64_t strict_sjis_reject; /* where a decoder of JIS X 0208 alone
                                * (Python's shift_jis) stops, or text_len */
} vok_inspection;

/* Inspects text[0, text_len). */
VOK_API int vok_inspect(const void* text, size_t text_len,
                        vok_inspection* report);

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
