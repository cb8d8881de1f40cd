// The CSV reader of include/vokstr.h: records cut in the blocks the caller
// feeds, in place, except a record that spans blocks, which is gathered in
// the reader's hold line by line (never more of it than the limit and the
// few bytes that show the limit passed).
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/csv_buffer.h"
#include "capi/csv_cut.h"
#include "capi/heap_array.h"
#include "include/vokstr.h"

enum class CsvMode {
  kInBlock,   // cutting in the block, from blockPos
  kInHold,    // cutting in the hold, which the block's lines extend
  kSkipping,  // after a refused record: to the line end that ends it
};

struct CsvReader {
  HeapArray<unsigned char> separator;
  bool folds;
  bool unquote;
  size_t limit;
  // The input: the block last fed, and how much of it is used.
  const unsigned char* block;
  size_t blockLen;
  size_t blockPos;
  uint64_t blockOffset;  // of block[0] in the whole input
  bool fed;              // a block was fed since *got was last 0
  bool finished;         // the input has ended
  bool broken;           // the heap refused: nothing more is read
  CsvMode mode;
  bool skipLf;  // skipping ended at a CR in a block's last byte
  HeapArray<unsigned char> hold;
  uint64_t holdOffset;
  size_t holdLines;  // the end of the hold's complete lines, kept as it
                     // grows, so that no growth searches it again
  // The buffer being cut (the block from blockPos, or the hold).
  CsvBuffer buffer;
  bool open;
  uint64_t bufferOffset;
  size_t avail;
  CsvCut cut;
  // The record given.
  HeapArray<vok_csv_field> fields;
  HeapArray<char> content;
  uint64_t whereLine;
  uint64_t whereOffset;
};

// Starts a value-initialized reader over a checked separator; false when
// the heap refuses.
bool StartCsvReader(CsvReader* r, const unsigned char* separator, size_t length,
                    bool folds, bool unquote, size_t limit);

// Takes the next block (the previous one is done with).
void FeedCsvReader(CsvReader* r, const unsigned char* block, size_t length);

// The input has ended.
void FinishCsvReader(CsvReader* r);

// The next record: VOK_OK with *got 1 or 0, VOK_ERR_RECORD_TOO_LONG or
// VOK_ERR_NO_MEMORY, as vok_csv_next.
int NextCsvRecord(CsvReader* r, vok_csv_record* record, int* got);

// Releases what the reader holds.
void StopCsvReader(CsvReader* r);
