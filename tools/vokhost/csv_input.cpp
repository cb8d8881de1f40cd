#include "tools/vokhost/csv_input.h"

#include <cerrno>
#include <cstring>
#include <deque>

#include "ops/status.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_encoding.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/status_names.h"

namespace vokhost {
namespace {

constexpr size_t kBlockSize = size_t{1} << 20;

// The input's last blocks, as many as hold the record limit and two
// blocks more: a record's line end lies in them, since the reader gives
// every record that the blocks before complete, and after a refused
// record it cuts the lines it held, no more than the limit.
struct Blocks {
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    uint64_t start = 0;  // its offset in the input
  };
  std::deque<Block> kept;  // the oldest first
  size_t keep = 2;         // blocks
  uint64_t total = 0;      // the input's bytes read so far

  // A block to read into: the oldest when enough are kept.
  Block& Next() {
    if (kept.size() < keep) {
      kept.emplace_back();
      kept.back().bytes = std::make_unique_for_overwrite<char[]>(kBlockSize);
    } else {
      kept.push_back(std::move(kept.front()));
      kept.pop_front();
    }
    return kept.back();
  }

  // The byte at input offset `at`, or -1 when the blocks do not hold it.
  int At(uint64_t at) const {
    for (auto b = kept.rbegin(); b != kept.rend(); ++b) {
      if (at >= b->start && at - b->start < b->size)
        return static_cast<unsigned char>(
            b->bytes[static_cast<size_t>(at - b->start)]);
      if (at >= b->start) break;
    }
    return -1;
  }
};

// The line end after a record that ends at input offset `end`.
std::string_view EndingAt(const Blocks& blocks, uint64_t end) {
  const int first = blocks.At(end);
  if (first == '\n') return "\n";
  if (first != '\r') return {};
  return blocks.At(end + 1) == '\n' ? "\r\n" : "\r";
}

// The line of a quoted field the input's end left open: the field starts
// with a quote and no quote closes it. 0 when the record has none.
uint64_t OpenFieldLine(const CsvRecordView& record) {
  const CsvField& last = record.fields->back();
  const std::string_view field =
      record.bytes.substr(last.start, last.end - last.start);
  if (field.empty() || field[0] != '"') return 0;
  for (size_t at = 1;;) {
    const size_t quote = field.find('"', at);
    if (quote == std::string_view::npos) break;
    if (quote + 1 >= field.size() || field[quote + 1] != '"') return 0;
    at = quote + 2;
  }
  uint64_t line = record.line;
  const std::string_view before = record.bytes.substr(0, last.start);
  for (size_t at = 0; at < before.size(); ++at) {
    if (before[at] == '\n' || (before[at] == '\r' && (at + 1 >= before.size() ||
                                                      before[at + 1] != '\n')))
      ++line;
  }
  return line;
}

}  // namespace

int ForEachCsvRecord(int fd, const std::string& name, const std::string& prefix,
                     const CsvRules& rules, LineTally* tally,
                     void (*onRecord)(void* context, const CsvRecordView&),
                     void* context) {
  vok_csv* reader = nullptr;
  if (vok_csv_new(rules.separator.data(), rules.separator.size(), rules.flags,
                  rules.recordLimit, &reader) != VOK_OK) {
    WriteMessage("vokhost: " + name + ": no memory for the CSV reader\n");
    return kExitInputOutput;
  }
  const size_t limit =
      rules.recordLimit == 0 ? VOK_CSV_RECORD_LIMIT_DEFAULT : rules.recordLimit;
  Blocks blocks;
  blocks.keep = 2 + (limit + kBlockSize - 1) / kBlockSize;
  std::vector<CsvField> fields;
  CsvRecordView view;
  view.fields = &fields;
  bool ended = false;
  FirstBlock firstBlock;  // of an input read from its start
  int status = kExitOk;
  while (status == kExitOk) {
    vok_csv_record record{};
    int got = 0;
    const int next = vok_csv_next(reader, &record, &got);
    if (next == VOK_ERR_RECORD_TOO_LONG) {
      uint64_t line = 0;
      uint64_t offset = 0;
      vok_csv_where(reader, &line, &offset);
      ++tally->lines;
      ++tally->failed;
      ++tally->tooLong;
      WriteMessage(prefix + "line " +
                   std::to_string(rules.firstLine - 1 + line) + " (byte " +
                   std::to_string(rules.offset + offset) +
                   "): a record longer than " + std::to_string(limit) +
                   " bytes; skipped, going on at the next line\n");
      continue;
    }
    if (next != VOK_OK) {
      WriteMessage("vokhost: " + name + ": " + StatusText(StrErrNoMemory) +
                   "\n");
      status = kExitInputOutput;
      break;
    }
    if (got == 1) {
      ++tally->lines;
      fields.clear();
      const char* first =
          record.field_count > 0 ? record.fields[0].data : nullptr;
      for (size_t i = 0; i < record.field_count; ++i) {
        const vok_csv_field& f = record.fields[i];
        // Fields as read lie in one buffer, the record's bytes.
        const auto start = static_cast<size_t>(f.data - first);
        fields.push_back({start, start + f.len});
      }
      if (fields.empty()) fields.push_back({0, 0});  // an empty line
      const size_t length = fields.back().end;
      view.bytes = std::string_view(first, first != nullptr ? length : 0);
      view.ending = EndingAt(blocks, record.offset + length);
      view.line = rules.firstLine - 1 + record.line;
      view.openLine = ended && view.ending.empty() ? OpenFieldLine(view) : 0;
      if (view.openLine != 0) {
        // The input's last line end ends the record as written, not its
        // open field.
        const std::string_view b = view.bytes;
        const size_t cut = b.ends_with("\r\n")                      ? 2
                           : b.ends_with('\n') || b.ends_with('\r') ? 1
                                                                    : 0;
        view.ending = b.substr(b.size() - cut);
        view.bytes = b.substr(0, b.size() - cut);
        fields.back().end -= cut;
      }
      onRecord(context, view);
      if (OutputFailed()) status = FlushedExitStatus();
      continue;
    }
    if (ended) break;
    // Whatever is done goes out before the read, which may wait.
    if (const int flushed = FlushedExitStatus(); flushed != kExitOk) {
      status = flushed;
      break;
    }
    Blocks::Block& block = blocks.Next();
    size_t room = kBlockSize;
    if (rules.stopAt >= 0) {
      const uint64_t left =
          static_cast<uint64_t>(rules.stopAt) - rules.offset - blocks.total;
      if (left < room) room = static_cast<size_t>(left);
    }
    const std::ptrdiff_t read =
        room > 0 ? ReadInput(fd, block.bytes.get(), room) : 0;
    if (read < 0) {
      WriteMessage("vokhost: cannot read " + name + ": " +
                   std::strerror(errno) + "\n");
      status = kExitInputOutput;
      break;
    }
    if (rules.offset == 0 && tally->looksLike.empty()) {
      tally->looksLike = TakeFirstBlock(
          &firstBlock,
          std::string_view(block.bytes.get(), static_cast<size_t>(read)),
          read == 0, false);
      if (!tally->looksLike.empty() && !tally->quiet)
        WriteMessage("vokhost: " + name + " looks like " +
                     std::string(tally->looksLike) +
                     ", not Shift_JIS: convert it with " +
                     ConversionFrom(tally->looksLike) + "\n");
    }
    block.size = static_cast<size_t>(read);
    block.start = blocks.total;
    blocks.total += static_cast<uint64_t>(read);
    if (read == 0) {
      ended = true;
      vok_csv_finish(reader);
    } else {
      vok_csv_feed(reader, block.bytes.get(), static_cast<size_t>(read));
    }
  }
  vok_csv_free(reader);
  return status;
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
