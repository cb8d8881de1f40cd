#include "capi/csv_split.h"

#include "capi/csv_cut.h"
#include "capi/heap_array.h"

namespace {

constexpr uint64_t kNone = UINT64_MAX;

// The first line start at or after `at` (n when none is before the end).
size_t LineStartAtOrAfter(const unsigned char* text, size_t n, size_t at) {
  if (at == 0) return 0;
  if (at >= n) return n;
  const unsigned char before = text[at - 1];
  if (before == '\n' || (before == '\r' && text[at] != '\n')) return at;
  const size_t past = PastLineEnd(text, n, at, true);
  return past == SIZE_MAX ? n : past;
}

}  // namespace

int ScanCsvBlock(const unsigned char* text, size_t n, CsvSeparator sep,
                 size_t begin, size_t end, vok_csv_block* block) {
  const size_t first = LineStartAtOrAfter(text, n, begin);
  const size_t next = LineStartAtOrAfter(text, n, end);
  vok_csv_block summary{first, {kNone, kNone}, {0, 1}};
  // The block's lines, text[first, next), read from each state; they end
  // where a line does, and the input with them only at the text's end.
  const size_t lines = next - first;
  const bool final = next == n;
  for (int inside = 0; inside < 2 && lines != 0; ++inside) {
    CsvBuffer buffer;
    OpenCsvBuffer(&buffer, text + first, lines, sep);
    CsvCut cut{};
    StartCsvCut(&cut, 0, 1);
    cut.inQuotes = inside != 0;
    if (inside == 0) summary.first_start[0] = first;
    for (;;) {
      const CsvStep step = CutCsvRecord(&cut, &buffer, lines, final);
      if (step == CsvStep::kNoMemory) {
        CloseCsvBuffer(&buffer);
        return VOK_ERR_NO_MEMORY;
      }
      if (step != CsvStep::kRecord) {
        summary.inside_after[inside] = step == CsvStep::kMore;
        break;
      }
      if (summary.first_start[inside] == kNone && cut.pos < lines)
        summary.first_start[inside] = first + cut.pos;
    }
    CloseCsvBuffer(&buffer);
  }
  *block = summary;
  return VOK_OK;
}

void CombineCsvBlocks(const vok_csv_block* blocks, size_t count, size_t n,
                      uint64_t* starts) {
  int inside = 0;  // the text's first byte starts a record
  for (size_t i = 0; i < count; ++i) {
    starts[i] = blocks[i].first_start[inside];
    inside = blocks[i].inside_after[inside];
  }
  // A block without a record start of its own: the next one's.
  uint64_t later = n;
  for (size_t i = count; i-- > 0;) {
    if (starts[i] == kNone) starts[i] = later;
    later = starts[i];
  }
}

int CsvRecordStarts(const unsigned char* text, size_t n, CsvSeparator sep,
                    const uint64_t* cuts, size_t count, uint64_t* starts) {
  if (count == 0) return VOK_OK;
  // Blocks from the text's start: one before the first cut if it is not 0.
  const size_t lead = cuts[0] != 0;
  HeapArray<vok_csv_block> blocks;
  HeapArray<uint64_t> found;
  if (!ReserveItems(&blocks, count + lead) ||
      !ReserveItems(&found, count + lead)) {
    ReleaseItems(&blocks);
    ReleaseItems(&found);
    return VOK_ERR_NO_MEMORY;
  }
  int status = VOK_OK;
  for (size_t i = 0; i < count + lead && status == VOK_OK; ++i) {
    const size_t begin = i < lead ? 0 : static_cast<size_t>(cuts[i - lead]);
    const size_t end =
        i + 1 < count + lead ? static_cast<size_t>(cuts[i + 1 - lead]) : n;
    status = ScanCsvBlock(text, n, sep, begin, end, &blocks.items[i]);
  }
  if (status == VOK_OK) {
    CombineCsvBlocks(blocks.items, count + lead, n, found.items);
    for (size_t i = 0; i < count; ++i) starts[i] = found.items[i + lead];
  }
  ReleaseItems(&blocks);
  ReleaseItems(&found);
  return status;
}
