/*
 * Splits a text into CSV records with a state machine that reads byte by byte. Occurrences gives
 * the separator offsets beforehand, and the loop looks the current offset up among them. Two
 * closures finish fields and records, and the state left at the end decides whether one last
 * record is due.
 */
#include "tests/oracle/naive_csv.h"

#include <set>

#include "tests/oracle/naive_model.h"

namespace model {

std::vector<CsvRecord> CsvRecords(const std::string& text,
                                  const std::string& separator, bool folded) {
  const std::vector<uint32_t> found =
      Occurrences(text, separator, folded ? 0 : 1);
  // Found over the whole text, quotes disregarded; kQuoted never consults them, so a separator
  // inside quotes stays content.
  const std::set<size_t> cuts(found.begin(), found.end());
  enum State { kRecordStart, kFieldStart, kField, kQuoted, kQuoteInQuoted };
  State state = kRecordStart;
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  auto endField = [&] {
    record.fields.push_back(field);
    field.clear();
  };
  auto endRecord = [&] {
    records.push_back(record);
    record = CsvRecord{};
    state = kRecordStart;
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool lineEnd = c == '\r' || c == '\n';
    // A line end is one byte, or two for CR LF.
    const size_t past =
        c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
    const bool cut = cuts.count(i) != 0;
    switch (state) {
      case kRecordStart:
        record.offset = i;
        // A blank line gives a record with no fields, not one with an empty field.
        if (lineEnd) {
          endRecord();
          i = past;
          continue;
        }
        state = kFieldStart;
        continue;
      case kFieldStart:
        if (c == '"' && !cut) {
          state = kQuoted;
          ++i;
          continue;
        }
        [[fallthrough]];
      case kField:
      case kQuoteInQuoted:
        // A doubled quote stands for one: "a""b" gives a"b.
        if (state == kQuoteInQuoted && c == '"') {
          field += '"';
          state = kQuoted;
          ++i;
        } else if (cut) {
          endField();
          state = kFieldStart;
          i += separator.size();
        } else if (lineEnd) {
          endField();
          endRecord();
          i = past;
        } else {
          field += c;
          state = kField;
          ++i;
        }
        continue;
      case kQuoted:
        if (c == '"')
          state = kQuoteInQuoted;
        else
          field += c;
        ++i;
        continue;
    }
  }
  // The input's end ends a record begun, an open quote included.
  if (state != kRecordStart) {
    // After "a," the state is kFieldStart, so the record gets a second, empty field.
    endField();
    endRecord();
  }
  return records;
}

}  // namespace model
