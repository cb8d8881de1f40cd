// Exact record starts for work in parallel. A line start is either a
// record start or inside a quoted field (a line end elsewhere ends the
// record), and the line is read the same from a line start in either
// state. So a block of lines, read from each of the two states, says what
// it does to the state; the summaries combined in order give each block's
// true state, and with it its first record start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/csv_buffer.h"
#include "include/vokstr.h"

// The summary of text[begin, end): VOK_OK or VOK_ERR_NO_MEMORY.
int ScanCsvBlock(const unsigned char* text, size_t n, CsvSeparator sep,
                 size_t begin, size_t end, vok_csv_block* block);

// starts[i] from the summaries of consecutive blocks from the text's start.
void CombineCsvBlocks(const vok_csv_block* blocks, size_t count, size_t n,
                      uint64_t* starts);

// The first record start at or after each of the ascending cuts.
int CsvRecordStarts(const unsigned char* text, size_t n, CsvSeparator sep,
                    const uint64_t* cuts, size_t count, uint64_t* starts);
