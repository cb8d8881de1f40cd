// The cutting of CSV records out of one buffer, line by line, with the
// rules of include/vokstr.h. It goes on where it stopped: at the end of
// the complete lines it was given, a line start that is either between
// records or inside a quoted field, so that a record may grow by lines
// into a longer buffer (the bytes kept, the offsets unchanged).
#pragma once

#include <cstddef>
#include <cstdint>

#include "capi/csv_buffer.h"
#include "capi/heap_array.h"

// A field in the buffer: bytes [begin, end), quotes included. A quoted one
// closes at `close` (end when its quote is still open), and `doubled` says
// whether its content holds "".
struct CsvMark {
  size_t begin;
  size_t end;
  size_t close;
  bool quoted;
  bool doubled;
};

struct CsvCut {
  size_t pos;        // where cutting goes on
  bool inQuotes;     // pos is inside a quoted field, which began at
  size_t openBegin;  // openBegin and holds "" when openDoubled
  bool openDoubled;
  size_t recordBegin;  // of the record being cut, while inQuotes
  uint64_t line;       // the line at pos (from 1)
  uint64_t recordLine;
  size_t recordEnd;  // of the record last cut, before its line end
  bool marking;      // the fields are kept in marks (not when only the
                     // records' bounds are wanted)
  HeapArray<CsvMark> marks;
};

enum class CsvStep {
  kRecord,    // a record is cut: marks, recordBegin, recordEnd, recordLine
  kMore,      // the lines given end inside a quoted field
  kDone,      // nothing left: pos is at the end given
  kNoMemory,  // the heap refused
};

// Ready to cut from a line start at `pos`, between records (the marks
// and `marking` are kept).
void StartCsvCut(CsvCut* c, size_t pos, uint64_t line);

// Cuts the next record from c->pos in b->text[0, avail), which ends where
// a line does (its last byte a line end, and not a CR whose LF is still to
// come), or, when `final`, where the input does (avail == b->n).
CsvStep CutCsvRecord(CsvCut* c, CsvBuffer* b, size_t avail, bool final);

// The end of the buffer's last complete line: 0 when it holds none. A CR
// in the last byte ends no line yet (an LF may follow) unless `final`.
size_t CompleteLinesEnd(const unsigned char* text, size_t n, bool final);

// Past the first line end at or after `at` (CR LF as one), or SIZE_MAX
// when none is complete there; a CR in the last byte ends a line only when
// `final`.
size_t PastLineEnd(const unsigned char* text, size_t n, size_t at, bool final);
