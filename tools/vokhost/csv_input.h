// CSV records of one input, read by the C library's reader (vok_csv_*) in
// blocks, with its record bound: the records come with their bytes as the
// input has them, their fields, and the line end that ended them, so that
// a record can be written as read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "include/vokstr.h"
#include "tools/vokhost/line_loop.h"

namespace vokhost {

struct CsvField {
  size_t start = 0;  // in the record's bytes, quotes included
  size_t end = 0;
};

struct CsvRecordView {
  std::string_view bytes;   // the record without its line end
  std::string_view ending;  // "\r\n", "\n", "\r", or empty at the input's end
  const std::vector<CsvField>* fields = nullptr;  // at least one
  uint64_t line = 0;  // the physical line it starts on, from 1
  // A quoted field the input's end left open: its line, else 0.
  uint64_t openLine = 0;
};

// What the records of an input are cut at and how long one may be.
struct CsvRules {
  std::string_view separator;  // not empty, without quote, CR or LF
  unsigned flags = 0;          // the library's comparison flags
  size_t recordLimit = 0;      // 0: the library's default
  // A piece of a file (cut -j): read up to `stopAt` (a record start, or -1
  // for the input's end), its first byte at `offset` in the file and on
  // line `firstLine`, as messages name them.
  int64_t stopAt = -1;
  uint64_t offset = 0;
  uint64_t firstLine = 1;
};

// Runs `onRecord(record)` on every record of `fd`, which messages name
// `name`; a record's message begins with `prefix` ("vokhost: file 'a.csv',
// ").
// A record longer than the limit is reported with its line and byte
// offset, counted as a failure in *tally and passed over; a record left
// open at the end is the caller's to report (openLine). The output is
// flushed before each read. Returns kExitOk, or the exit status when
// reading or writing failed, or the library had no memory.
int ForEachCsvRecord(int fd, const std::string& name, const std::string& prefix,
                     const CsvRules& rules, LineTally* tally,
                     void (*onRecord)(void* context, const CsvRecordView&),
                     void* context);

template <typename OnRecord>
int ForEachCsvRecord(int fd, const std::string& name, const std::string& prefix,
                     const CsvRules& rules, LineTally* tally,
                     OnRecord&& onRecord) {
  return ForEachCsvRecord(
      fd, name, prefix, rules, tally,
      [](void* context, const CsvRecordView& record) {
        (*static_cast<OnRecord*>(context))(record);
      },
      &onRecord);
}

// A field's content: without its quotes and with each doubled quote
// single; text after the closing quote is kept. Appended to *out.
void AppendUnquoted(std::string_view field, std::string* out);

}  // namespace vokhost
