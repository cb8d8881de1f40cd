// One stretch of CSV input held whole (a block fed, or the reader's own
// copy of a record that spans blocks), with what the cutting of records
// looks for in it: separators at character starts, from the library's
// search, and line ends. Both are found ahead, in order, and kept until
// passed, so that each byte is searched once however many fields a line
// has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/search_cursor.h"

// The separator and its comparison, as the reader keeps them.
struct CsvSeparator {
  const unsigned char* bytes;
  uint32_t length;
  bool folds;  // ASCII letters in either case
};

struct CsvBuffer {
  const unsigned char* text;
  size_t n;
  CsvSeparator sep;
  // The separators from hitsFrom on: hits[hitNext, hitCount) are the next
  // ones not passed; hitsDone when the search has given its last.
  SearchCursor cursor;
  bool searching;  // the cursor is started
  size_t hitsFrom;
  uint64_t hits[256];
  size_t hitCount;
  size_t hitNext;
  bool hitsDone;
  size_t nextLf;  // the first LF (CR) at or after where they were looked
  size_t nextCr;  // for, or n
  size_t lineEndsFrom;
};

// The buffer text[0, n), with nothing searched yet.
void OpenCsvBuffer(CsvBuffer* b, const unsigned char* text, size_t n,
                   CsvSeparator sep);

// The first separator that starts at or after `from` (a character start,
// not before any `from` asked for since the buffer opened but where the
// search restarts), or n when there is none; false when the heap refuses
// the search's working buffer.
bool NextSeparatorAt(CsvBuffer* b, size_t from, size_t* at);

// The first CR or LF at or after `from`, or n.
size_t NextLineEndAt(CsvBuffer* b, size_t from);

// Releases what the buffer's search holds (the text is the caller's).
void CloseCsvBuffer(CsvBuffer* b);

// The longest separator the reader takes, as the library's searches.
constexpr size_t kLongestCsvSeparator = kLongestPattern;
