/* A C program of the library's users: cuts a CP932 CSV line into fields,
 * replaces the backslashes of a Windows path, reads CSV records fed in
 * blocks of 3 bytes, and does all three from 8 threads
 * that start together, before any other call, each checked against the
 * answers of one thread. Built against the installed header (C99, every
 * warning) and under ThreadSanitizer. Exits 0 when every answer is right. */
#define _POSIX_C_SOURCE 200112L
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vokstr.h>

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "wrong: %s\n", what);
    failures++;
  }
}

/* 表示 (95 5C 8E A6), ソフト (83 5C ...) and ポ (83 7C) hold bytes that are
 * a backslash and a vertical bar in ASCII. */
static const char kLine[] =
    "\x95\x5C\x8E\xA6|\x83\x5C\x83\x74\x83\x67|\x83\x7C\x83\x93\x83\x76";
static const char kPath[] = "C:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C.txt";
static const char kSlashed[] = "C:/\x83\x5C\x83\x74\x83\x67/\x95\x5C.txt";

/* The fields of kLine cut at '|': 3, at offsets 4 and 11. */
static int cut_line(void) {
  uint64_t offsets[4];
  size_t written = 0;
  uint64_t count = 0;
  if (vok_count(kLine, sizeof kLine - 1, "|", 1, 0, &count) != VOK_OK)
    return 0;
  if (vok_find_all(kLine, sizeof kLine - 1, "|", 1, 0, 0, offsets, 4,
                   &written) != VOK_OK)
    return 0;
  return count == 2 && written == 2 && offsets[0] == 4 && offsets[1] == 11;
}

static int replace_path(void) {
  void* result = NULL;
  size_t length = 0;
  uint64_t replaced = 0;
  int ok;
  if (vok_replace(kPath, sizeof kPath - 1, "\\", 1, "/", 1, 0, UINT64_MAX,
                  NULL, NULL, &result, &length, &replaced) != VOK_OK)
    return 0;
  ok = replaced == 2 && length == sizeof kSlashed - 1 &&
       memcmp(result, kSlashed, length) == 0;
  free(result);
  return ok;
}

/* Two records, the first with a quoted field that holds '|' and a line
 * end: its second field is read as ソ|\r\n"x. */
static const char kCsv[] = "a|\"\x83\x5C|\r\n\"\"x\"\r\nb|c\r\n";

static int read_records(void) {
  vok_csv* reader = NULL;
  vok_csv_record record;
  size_t at;
  int got = 0, records = 0, ok = 1;
  if (vok_csv_new("|", 1, VOK_CSV_UNQUOTE, 0, &reader) != VOK_OK) return 0;
  for (at = 0; at <= sizeof kCsv - 1; at += 3) {
    if (at < sizeof kCsv - 1) {
      size_t n = sizeof kCsv - 1 - at < 3 ? sizeof kCsv - 1 - at : 3;
      ok &= vok_csv_feed(reader, kCsv + at, n) == VOK_OK;
    } else {
      ok &= vok_csv_finish(reader) == VOK_OK;
    }
    while (ok && vok_csv_next(reader, &record, &got) == VOK_OK && got) {
      if (records++ == 0)
        ok &= record.field_count == 2 && record.fields[1].len == 7 &&
              memcmp(record.fields[1].data, "\x83\x5C|\r\n\"x", 7) == 0;
      else
        ok &= record.field_count == 2 && record.line == 3;
    }
  }
  vok_csv_free(reader);
  return ok && records == 2;
}

static pthread_barrier_t start;

static void* work(void* answers) {
  int* right = (int*)answers;
  int round;
  pthread_barrier_wait(&start);
  for (round = 0; round < 50; round++)
    *right += cut_line() && replace_path() && read_records();
  return NULL;
}

int main(void) {
  pthread_t threads[8];
  int right[8] = {0};
  int t;
  pthread_barrier_init(&start, NULL, 8);
  for (t = 0; t < 8; t++) pthread_create(&threads[t], NULL, work, &right[t]);
  for (t = 0; t < 8; t++) pthread_join(threads[t], NULL);
  pthread_barrier_destroy(&start);
  for (t = 0; t < 8; t++) check(right[t] == 50, "an answer from a thread");
  check(cut_line(), "the fields of a line");
  check(replace_path(), "the path");
  check(read_records(), "the CSV records");
  check(strcmp(vok_version(), "") != 0, "the version");
  printf("kernel %s: %s\n", vok_kernel(), failures ? "wrong answers" : "ok");
  return failures != 0;
}
