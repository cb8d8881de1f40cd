/*
 * Splits CSV records into fields, given as byte ranges, when the input comes line by line and a
 * quoted field may run over line ends. TakeCsvLine starts a record, has ReadCsvRecord scan it and,
 * while a quote is open, gathers the lines in pending. The scan keeps its position in CsvRecord
 * and resumes there, so within a record the bytes may only grow at their end. After the last line,
 * EndCsvLines hands out a record still open.
 */
#include "tools/vokhost/csv_records.h"

#include <algorithm>
#include <cstring>

#include "include/vokstr.h"

namespace vokhost {
namespace {

constexpr size_t kHitsAtOnce = 1024;

// The first separator at or after `from` (a character start) in `bytes`:
// 1 with *at set, 0 when there is none, or a negative library status.
int NextSeparator(CsvRecord* record, std::string_view bytes, size_t from,
                  size_t* at) {
  // Hits are offsets from origin, kept over calls so that one search serves many fields. Only the
  // length tells whether they still apply, so bytes of equal length must be the same bytes.
  CsvRecord& r = *record;
  if (from < r.origin || r.searched != bytes.size()) {
    // The bytes grew, or the search began past `from`: a search anew.
    r.origin = from;
    r.searched = bytes.size();
    r.hitCount = 0;
    r.nextHit = 0;
    r.moreHits = true;
    r.resume = 0;
  }
  const size_t length = r.separator.size();
  for (;;) {
    // Hits before `from` are used up or lie in quotes. In a,"b,c",d they are 1, 4 and 7; after the
    // closing quote at 6, the call from 7 passes over 4 and gives 7.
    for (; r.nextHit < r.hitCount; ++r.nextHit) {
      const size_t hit = r.origin + static_cast<size_t>(r.hits[r.nextHit]);
      if (hit >= from) {
        *at = hit;
        return 1;
      }
    }
    if (!r.moreHits) return 0;
    if (r.hits.size() < kHitsAtOnce) r.hits.resize(kHitsAtOnce);
    size_t written = 0;
    const int status = vok_find_all(
        bytes.data() + r.origin, bytes.size() - r.origin, r.separator.data(),
        length, r.flags, static_cast<size_t>(r.resume), r.hits.data(),
        kHitsAtOnce, &written);
    if (status != VOK_OK) {
      r.searched = SIZE_MAX;  // the next call searches afresh
      return status;
    }
    r.hitCount = written;
    r.nextHit = 0;
    // A full batch may have left hits behind, so the search goes on past its last hit; if there
    // were none, it writes 0 and the loop ends.
    r.moreHits = written == kHitsAtOnce;
    if (written > 0) r.resume = r.hits[written - 1] + length;
  }
}

}  // namespace

void StartCsvRecord(CsvRecord* record, std::string_view separator,
                    unsigned flags) {
  CsvRecord& r = *record;
  r.separator = separator;
  r.flags = flags;
  r.fields.clear();
  r.open = false;
  r.fieldStart = r.at = 0;
  r.origin = 0;
  // No input has this length, so the record's first search drops the hits of the record before.
  r.searched = SIZE_MAX;
}

int ReadCsvRecord(CsvRecord* record, std::string_view bytes) {
  CsvRecord& r = *record;
  const size_t size = bytes.size();
  for (;;) {
    if (r.open) {
      // In quotes: a quote closes them unless another follows it.
      const void* quote =
          r.at < size ? std::memchr(bytes.data() + r.at, '"', size - r.at)
                      : nullptr;
      if (quote == nullptr) {
        // The next call looks for the closing quote only in what was appended.
        r.at = size;
        return 0;
      }
      const size_t q =
          static_cast<size_t>(static_cast<const char*>(quote) - bytes.data());
      if (q + 1 < size && bytes[q + 1] == '"') {
        r.at = q + 2;
        continue;
      }
      r.open = false;
      r.at = q + 1;  // the field goes on to the next separator
    } else if (r.at == r.fieldStart && r.at < size && bytes[r.at] == '"') {
      r.open = true;
      ++r.at;
      continue;
    }
    size_t hit = 0;
    const int found = NextSeparator(record, bytes, r.at, &hit);
    if (found < 0) return found;
    if (found == 0) {
      // The last field may be empty: an empty line gives {0, 0}, and "a," gives {0, 1} and {2, 2}.
      r.fields.push_back({r.fieldStart, size});
      return 1;
    }
    r.fields.push_back({r.fieldStart, hit});
    r.fieldStart = r.at = hit + r.separator.size();
  }
}

int TakeCsvLine(CsvLines* lines, const TextLine& line, uint64_t number,
                std::string_view separator, unsigned flags,
                std::string_view* bytes) {
  CsvLines& l = *lines;
  *bytes = line.text;
  if (!l.inRecord) {
    StartCsvRecord(&l.record, separator, flags);
  } else {
    // Append first, then take the view, since growing may move the string. The view lasts until
    // pending changes again.
    l.pending += line.text;
    *bytes = l.pending;
  }
  const int read = ReadCsvRecord(&l.record, *bytes);
  if (read != 0) {
    l.inRecord = false;
    return read;
  }
  // A record that fits one line never gets here and is not copied.
  if (!l.inRecord) {  // the record goes on after the line end
    l.pending.assign(line.text);
    l.recordLine = number;
    l.inRecord = true;
  }
  // Added after the scan, so a complete record's bytes lack their final line end. The lines a,"b
  // and c",d join to nine bytes with the fields {0, 1}, {2, 7} and {8, 9}.
  l.pending += line.ending;
  l.lastEnding = line.ending.size();
  return 0;
}

bool EndCsvLines(CsvLines* lines, char lineEnd, std::string_view* bytes,
                 std::string_view* ending, uint64_t* quoteLine) {
  CsvLines& l = *lines;
  if (!l.inRecord) return false;
  l.inRecord = false;
  const std::string_view all = l.pending;
  *bytes = all.substr(0, all.size() - l.lastEnding);
  *ending = all.substr(bytes->size());
  *quoteLine =
      l.recordLine +
      static_cast<uint64_t>(std::count(
          all.begin(),
          all.begin() + static_cast<std::ptrdiff_t>(l.record.fieldStart),
          lineEnd));
  // The scan adds a field only once it has found its end, so the open one is still missing.
  l.record.fields.push_back({l.record.fieldStart, bytes->size()});
  return true;
}

void AppendUnquoted(std::string_view field, std::string* out) {
  if (field.empty() || field[0] != '"') {
    out->append(field);
    return;
  }
  size_t at = 1;
  while (at < field.size()) {
    const size_t quote = field.find('"', at);
    if (quote == std::string_view::npos) break;  // open at the input's end
    out->append(field.substr(at, quote - at));
    // A doubled quote gives one and the loop goes on; any other quote closes. So "a""b"c becomes
    // a"bc.
    if (quote + 1 < field.size() && field[quote + 1] == '"') {
      out->push_back('"');
      at = quote + 2;
      continue;
    }
    out->append(field.substr(quote + 1));  // text after the closing quote
    return;
  }
  if (at < field.size()) out->append(field.substr(at));
}

}  // namespace vokhost
