/* The C library's answers to the bindings' table of cases
 * (tests/bindings/cases.txt, on stdin), one line per answer:
 *   N count C            N find FROM AT       (FROM 0 and 1)
 *   N all O,O,...        N search O,O,...     (from 1, in batches of 2)
 *   N replace HEX R      N replace1 HEX R     (all, and the first one)
 *   N split HEX,HEX,...  (the fields cut at every occurrence)
 *   N validate AT
 *   N decode HEX         N decode_replace HEX (the text as CP932, to UTF-8)
 *   N encode HEX         N encode_replace HEX (the text as UTF-8, to CP932)
 *   N inspect FIRST_INVALID FIRST_UNDECODABLE ASCII KANA JIS NEC_ROW13
 *             NEC_IBM IBM USER_DEFINED EXTRA UNASSIGNED INVALID CHANGES
 *   N csv RECORDS        N csv_raw RECORDS    N csv_limit RECORDS
 *             (the text's CSV records at the pattern, unquoted, as they
 *             stand, and unquoted with a record limit of 4 bytes)
 * where a strict conversion that stops prints "invalid AT LEN KIND", and
 * RECORDS is "LINE:OFFSET=HEX,HEX,..." for each record, or "!LINE:OFFSET"
 * for one over the limit, joined by ";".
 * N is the case's line, a list or a byte string with nothing in it is -,
 * and a call that fails prints "error STATUS" in place of its answer.
 * Then, for a text of 10,000 "a\" (more offsets than one batch of a
 * binding's holds), "many COUNT LAST FIELDS": the occurrences, the last
 * one's offset and the number of fields. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vokstr.h"

enum { kMax = 256 };

static size_t unhex(const char* word, unsigned char* out) {
  size_t n = 0;
  if (strcmp(word, "-") == 0) return 0;
  for (; word[0] && word[1] && n < kMax; word += 2) {
    unsigned byte;
    sscanf(word, "%2x", &byte);
    out[n++] = (unsigned char)byte;
  }
  return n;
}

static void hex(const unsigned char* bytes, size_t n) {
  size_t i;
  if (n == 0) printf("-");
  for (i = 0; i < n; ++i) printf("%02X", bytes[i]);
}

/* The whole text converted in one call, strict or replacing. */
static void convert(int number, const char* name, int encode,
                    const unsigned char* in, size_t n, unsigned flags) {
  unsigned char out[4 * kMax + 8];
  vok_progress p;
  int status;
  if (encode) {
    vok_encoder e;
    vok_encoder_init(&e, flags);
    status = vok_encode(&e, in, n, 1, out, sizeof out, &p);
  } else {
    vok_decoder d;
    vok_decoder_init(&d, flags);
    status = vok_decode(&d, in, n, 1, out, sizeof out, &p);
  }
  printf("%d %s ", number, name);
  if (status == VOK_INVALID)
    printf("invalid %llu %u %u\n", (unsigned long long)p.bad_at, p.bad_len,
           p.bad_kind);
  else if (status)
    printf("error %d\n", status);
  else {
    hex(out, p.written);
    printf("\n");
  }
}

static void list(const uint64_t* offsets, size_t n) {
  size_t i;
  if (n == 0) printf("-");
  for (i = 0; i < n; ++i)
    printf(i ? ",%llu" : "%llu", (unsigned long long)offsets[i]);
}

/* The text's CSV records, read with one feed. */
static void csv(int number, const char* name, const unsigned char* text,
                size_t n, const unsigned char* sep, size_t sep_len,
                unsigned flags, size_t limit) {
  vok_csv* reader = NULL;
  vok_csv_record r;
  int status = vok_csv_new(sep, sep_len, flags, limit, &reader), got = 1,
      records = 0;
  printf("%d %s ", number, name);
  if (status == VOK_OK) status = vok_csv_feed(reader, text, n);
  if (status == VOK_OK) status = vok_csv_finish(reader);
  while (status == VOK_OK || status == VOK_ERR_RECORD_TOO_LONG) {
    uint64_t line = 0, offset = 0;
    size_t i;
    status = vok_csv_next(reader, &r, &got);
    if (status == VOK_OK && !got) break;
    if (status != VOK_OK && status != VOK_ERR_RECORD_TOO_LONG) break;
    vok_csv_where(reader, &line, &offset);
    printf("%s%s%llu:%llu", records++ ? ";" : "", status ? "!" : "",
           (unsigned long long)line, (unsigned long long)offset);
    if (status) continue;
    printf("=");
    for (i = 0; i < r.field_count; ++i) {
      if (i) printf(",");
      hex((const unsigned char*)r.fields[i].data, r.fields[i].len);
    }
  }
  vok_csv_free(reader);
  if (status != VOK_OK)
    printf("error %d", status);
  else if (!records)
    printf("-");
  printf("\n");
}

int main(void) {
  char line[4 * kMax], tw[2 * kMax + 2], pw[2 * kMax + 2], nw[2 * kMax + 2],
      fw[8];
  unsigned char text[kMax], pattern[kMax], new_[kMax];
  int number = 0;
  while (fgets(line, sizeof line, stdin)) {
    size_t tn, pn, nn, at, written, from, total;
    uint64_t count, offsets[kMax], replaced, most;
    unsigned flags;
    int status;
    vok_search* search = NULL;
    ++number;
    if (line[0] == '#' || isspace((unsigned char)line[0])) continue;
    if (sscanf(line, "%514s %514s %514s %7s", tw, pw, nw, fw) != 4) return 2;
    tn = unhex(tw, text);
    pn = unhex(pw, pattern);
    nn = unhex(nw, new_);
    flags = strcmp(fw, "fold") == 0 ? VOK_FOLD_ASCII : 0;

    status = vok_count(text, tn, pattern, pn, flags, &count);
    if (status)
      printf("%d count error %d\n", number, status);
    else
      printf("%d count %llu\n", number, (unsigned long long)count);
    for (from = 0; from < 2; ++from) {
      status = vok_find(text, tn, pattern, pn, flags, from, &at);
      if (status)
        printf("%d find %zu error %d\n", number, from, status);
      else
        printf("%d find %zu %zu\n", number, from, at);
    }
    status =
        vok_find_all(text, tn, pattern, pn, flags, 0, offsets, kMax, &written);
    printf("%d all ", number);
    if (status)
      printf("error %d", status);
    else
      list(offsets, written);
    printf("\n%d split ", number);
    if (status)
      printf("error %d", status);
    else {
      size_t i, start = 0;
      for (i = 0; i <= written; ++i) {
        size_t end = i < written ? (size_t)offsets[i] : tn;
        if (i) printf(",");
        hex(text + start, end - start);
        start = end + pn;
      }
    }
    printf("\n%d search ", number);
    status = vok_search_new(text, tn, pattern, pn, flags, 1, &search);
    total = 0;
    while (status == VOK_OK) {
      status = vok_search_next(search, offsets + total, 2, &written);
      total += written;
      if (written < 2) break;
    }
    vok_search_free(search);
    if (status)
      printf("error %d", status);
    else
      list(offsets, total);
    printf("\n");
    for (most = 0; most < 2; ++most) {
      void* result = NULL;
      size_t length = 0;
      status = vok_replace(text, tn, pattern, pn, new_, nn, flags,
                           most ? 1 : UINT64_MAX, NULL, NULL, &result, &length,
                           &replaced);
      printf("%d replace%s ", number, most ? "1" : "");
      if (status) {
        printf("error %d\n", status);
        continue;
      }
      /* Nothing replaced: the text itself is the answer. */
      if (result)
        hex(result, length);
      else
        hex(text, tn);
      printf(" %llu\n", (unsigned long long)replaced);
      free(result);
    }
    status = vok_validate(text, tn, &at);
    if (status)
      printf("%d validate error %d\n", number, status);
    else
      printf("%d validate %zu\n", number, at);
    convert(number, "decode", 0, text, tn, VOK_STRICT);
    convert(number, "decode_replace", 0, text, tn, VOK_REPLACE);
    convert(number, "encode", 1, text, tn, VOK_STRICT);
    convert(number, "encode_replace", 1, text, tn, VOK_REPLACE);
    {
      vok_inspection r;
      if (vok_inspect(text, tn, &r)) return 1;
      printf(
          "%d inspect %llu %llu %llu %llu %llu %llu %llu %llu %llu %llu "
          "%llu %llu %llu\n",
          number, (unsigned long long)r.first_invalid,
          (unsigned long long)r.first_undecodable, (unsigned long long)r.ascii,
          (unsigned long long)r.kana, (unsigned long long)r.jis_x0208,
          (unsigned long long)r.nec_row13, (unsigned long long)r.nec_ibm,
          (unsigned long long)r.ibm, (unsigned long long)r.user_defined,
          (unsigned long long)r.single_extra, (unsigned long long)r.unassigned,
          (unsigned long long)r.invalid,
          (unsigned long long)r.round_trip_changes);
    }
    csv(number, "csv", text, tn, pattern, pn, flags | VOK_CSV_UNQUOTE, 0);
    csv(number, "csv_raw", text, tn, pattern, pn, flags, 0);
    csv(number, "csv_limit", text, tn, pattern, pn, flags | VOK_CSV_UNQUOTE, 4);
  }
  {
    enum { kPairs = 10000 };
    static char many[2 * kPairs];
    uint64_t offsets[kMax], count = 0, last = 0;
    size_t from = 0, written = 0, i;
    for (i = 0; i < kPairs; ++i) {
      many[2 * i] = 'a';
      many[2 * i + 1] = '\\';
    }
    do {
      if (vok_find_all(many, sizeof many, "\\", 1, 0, from, offsets, kMax,
                       &written))
        return 1;
      count += written;
      if (written) last = offsets[written - 1];
      from = (size_t)last + 1;
    } while (written == kMax);
    printf("many %llu %llu %llu\n", (unsigned long long)count,
           (unsigned long long)last, (unsigned long long)count + 1);
  }
  return 0;
}
