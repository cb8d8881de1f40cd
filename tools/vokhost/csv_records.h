// CSV records as RFC 4180 reads them, for vokhost cut --csv: a field that
// starts with a double quote runs to the quote that closes it and may hold
// the separator, doubled quotes and line ends; a quote anywhere else is
// text. Quote, CR and LF are never trail bytes of Shift_JIS, so quoting is
// read byte by byte; the separators come from the library's search, and
// only those outside quotes cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vokhost/text_lines.h"

namespace vokhost {

struct CsvField {
  size_t start = 0;  // in the record, quotes included
  size_t end = 0;
};

// One record read as its lines come in. The record's bytes are those of
// its lines with the line ends between them; `fields` are those found so
// far, and while `open` the last field's quotes are not closed yet.
struct CsvRecord {
  std::string_view separator;  // not empty, without quote, CR or LF
  unsigned flags = 0;          // the library's comparison flags
  std::vector<CsvField> fields;
  bool open = false;
  size_t fieldStart = 0;  // of the field being read
  size_t at = 0;          // where reading goes on
  // The separators found from `origin` (a character start) on in bytes
  // [0, searched): offsets from origin.
  size_t origin = 0;
  size_t searched = 0;
  std::vector<uint64_t> hits;  // of which the first hitCount are found
  size_t hitCount = 0;
  size_t nextHit = 0;
  bool moreHits = false;
  uint64_t resume = 0;
};

// Ready for a record, with the separator (which must outlive it).
void StartCsvRecord(CsvRecord* record, std::string_view separator,
                    unsigned flags);

// Reads the record's bytes on from where it stopped: `bytes` are all of
// them so far (a record grows by a line end and the next line). True when
// the record is complete, false while a quoted field is open; a library
// status below 0 when the search failed.
int ReadCsvRecord(CsvRecord* record, std::string_view bytes);

// The records of one input gathered from its lines: a record whose quotes
// a line leaves open takes the next lines too.
struct CsvLines {
  CsvRecord record;
  bool inRecord = false;
  // The open record as read: its lines and the line ends after them, from
  // line `recordLine` on.
  std::string pending;
  uint64_t recordLine = 0;
  size_t lastEnding = 0;  // the length of pending's last line end
};

// Reads line `number` into the records: 1 when it completes one, whose
// bytes (all its lines, without the last line end) are *bytes and whose
// fields are lines->record.fields; 0 when the record goes on past the
// line's end; a library status below 0 when the search failed. The
// separator must outlive the record.
int TakeCsvLine(CsvLines* lines, const TextLine& line, uint64_t number,
                std::string_view separator, unsigned flags,
                std::string_view* bytes);

// At the end of an input: true when a record is still open, which is then
// complete as read, its open field running to the end: *bytes without its
// last line end, which is *ending, and *quoteLine the line of its opening
// quote (lines ending at `lineEnd`).
bool EndCsvLines(CsvLines* lines, char lineEnd, std::string_view* bytes,
                 std::string_view* ending, uint64_t* quoteLine);

// A field's content: without its quotes and with each doubled quote
// single; text after the closing quote is kept. Appended to *out.
void AppendUnquoted(std::string_view field, std::string* out);

}  // namespace vokhost
