/*
 * Runs the C library's CSV reader over a text and compares the outcome with a naive model. Read
 * feeds the text block by block and, through Drain, collects what the reader can give after each
 * block and once more after the finish. Fault calls Read with several block sizes, then once
 * without unquoting, and finally checks the record starts on their own. It returns at the first
 * difference, described in words, and an empty string means agreement.
 */
#include "tests/support/csv_check.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "include/vokstr.h"
#include "tests/oracle/naive_csv.h"

namespace csv_check {

std::ostream& operator<<(std::ostream& out, const Record& r) {
  out << (r.tooLong ? "too long" : "record") << " at line " << r.line
      << ", byte " << r.offset << ":";
  for (const std::string& f : r.fields) out << " [" << f << "]";
  return out;
}

namespace {

// Takes every record the reader gives now; false on a status other than
// VOK_OK and the limit's, which is left in *status.
bool Drain(vok_csv* reader, std::vector<Record>* out, int* status) {
  for (;;) {
    vok_csv_record record;
    int got = 0;
    const int s = vok_csv_next(reader, &record, &got);
    if (s == VOK_ERR_RECORD_TOO_LONG) {
      // The position comes from the reader, and the loop goes on, so records after a refused one
      // are still collected.
      Record refused;
      refused.tooLong = true;
      vok_csv_where(reader, &refused.line, &refused.offset);
      out->push_back(refused);
      continue;
    }
    if (s != VOK_OK) {
      *status = s;
      return false;
    }
    // VOK_OK with nothing got means the reader has no more to give for now, not that it failed.
    if (got == 0) return true;
    // The fields are copied into strings of their own, because Read overwrites the block once
    // Drain returns.
    Record r{{}, record.line, record.offset, false};
    for (size_t i = 0; i < record.field_count; ++i)
      r.fields.emplace_back(record.fields[i].data, record.fields[i].len);
    out->push_back(r);
  }
}

std::string Lower(std::string s) {
  // The cast to unsigned char matters for bytes from 0x80 up: std::tolower is undefined for
  // negative values other than EOF.
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<Record> Read(const std::string& text, const std::string& sep,
                         unsigned flags, size_t block, size_t limit,
                         int* status) {
  *status = VOK_OK;
  std::vector<Record> out;
  vok_csv* reader = nullptr;
  *status = vok_csv_new(sep.data(), sep.size(), flags, limit, &reader);
  if (*status != VOK_OK) return out;
  // Ten bytes in blocks of 3 are fed as 3, 3, 3 and 1.
  const size_t step = block == 0 ? std::max<size_t>(text.size(), 1) : block;
  std::vector<char> buffer;
  bool ok = true;
  for (size_t at = 0; ok && at < text.size(); at += step) {
    const size_t n = std::min(step, text.size() - at);
    buffer.assign(text.begin() + static_cast<std::ptrdiff_t>(at),
                  text.begin() + static_cast<std::ptrdiff_t>(at + n));
    const int fed = vok_csv_feed(reader, buffer.data(), n);
    if (fed != VOK_OK) {
      *status = fed;
      ok = false;
      break;
    }
    ok = Drain(reader, &out, status);
    std::fill(buffer.begin(), buffer.end(), '#');
  }
  // After a failure the finish is skipped, so *status keeps the first error and the records read
  // before it are returned.
  if (ok) {
    vok_csv_finish(reader);
    Drain(reader, &out, status);
  }
  vok_csv_free(reader);
  return out;
}

std::string Fault(const std::string& text, const std::string& sep,
                  bool folded) {
  const unsigned fold = folded ? VOK_FOLD_ASCII : 0u;
  int status = VOK_OK;
  // These separators must be refused, each kind with its own status, so the model is not asked.
  if (sep.empty() || sep.find_first_of("\"\r\n") != std::string::npos) {
    Read(text, sep, fold, 0, 0, &status);
    const int want = sep.empty() ? VOK_ERR_EMPTY_PATTERN : VOK_ERR_ARGUMENT;
    return status == want ? ""
                          : "separator refused with " + std::to_string(status);
  }
  const std::vector<model::CsvRecord> want =
      model::CsvRecords(text, sep, folded);
  std::ostringstream fault;
  for (size_t block : {size_t{0}, size_t{1}, size_t{3}, size_t{64}}) {
    const std::vector<Record> got =
        Read(text, sep, fold | VOK_CSV_UNQUOTE, block, SIZE_MAX, &status);
    // Equal sizes are established first, which keeps want[i] in range below.
    bool same = status == VOK_OK && got.size() == want.size();
    for (size_t i = 0; same && i < got.size(); ++i)
      same = got[i].fields == want[i].fields &&
             got[i].offset == want[i].offset && !got[i].tooLong;
    if (!same) {
      fault << "blocks of " << block << ": status " << status << ", "
            << got.size() << " records, model " << want.size();
      return fault.str();
    }
  }
  // As they stand, the fields joined give the record's bytes.
  for (const Record& r : Read(text, sep, fold, 0, SIZE_MAX, &status)) {
    std::string joined;
    for (size_t f = 0; f < r.fields.size(); ++f)
      joined += (f > 0 ? sep : "") + r.fields[f];
    if (Lower(text.substr(static_cast<size_t>(r.offset), joined.size())) !=
        Lower(joined))
      return "the fields as they stand at byte " + std::to_string(r.offset);
  }
  // Every cut (a spread in long texts) gives the next record start.
  const size_t n = text.size();
  // 512 bytes or fewer get every cut, both ends included; 1000 bytes get a stride of 3, so cuts 0,
  // 3, up to 999.
  const size_t stride = n <= 512 ? 1 : n / 256;
  std::vector<uint64_t> cuts, starts;
  for (size_t cut = 0; cut <= n; cut += stride) cuts.push_back(cut);
  starts.resize(cuts.size());
  status = vok_csv_record_starts(text.data(), n, sep.data(), sep.size(), fold,
                                 cuts.data(), cuts.size(), starts.data());
  if (status != VOK_OK)
    return "record starts: status " + std::to_string(status);
  // The cuts ascend, so next only moves forward. With records at 0, 4 and 9 in 12 bytes, cut 4
  // expects 4, cut 5 expects 9 and cut 10 expects 12, the text's end.
  size_t next = 0;
  for (size_t i = 0; i < cuts.size(); ++i) {
    while (next < want.size() && want[next].offset < cuts[i]) ++next;
    const uint64_t expected = next < want.size() ? want[next].offset : n;
    if (starts[i] != expected)
      return "record start after byte " + std::to_string(cuts[i]) + ": " +
             std::to_string(starts[i]) + ", model " + std::to_string(expected);
  }
  return "";
}

}  // namespace csv_check
