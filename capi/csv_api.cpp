// The CSV functions of include/vokstr.h: their arguments checked and
// handed to the reader and the block summaries.
#include <new>

#include "capi/csv_reader.h"
#include "capi/csv_split.h"
#include "include/vokstr.h"
#include "sjis/heap.h"

// What the C caller holds as an opaque handle: the reader lives inside the one heap block that
// vok_csv_new makes and vok_csv_free releases.
struct vok_csv {
  CsvReader reader;
};

namespace {

// The separator's status: VOK_OK when the reader can cut at it.
int CheckSeparator(const void* separator, size_t length) {
  // A null pointer is an argument error only with a length; null with length 0 goes on to the next
  // line and counts as an empty separator.
  if (separator == nullptr && length != 0) return VOK_ERR_ARGUMENT;
  if (length == 0) return VOK_ERR_EMPTY_PATTERN;
  if (length > kLongestCsvSeparator) return VOK_ERR_TOO_LONG;
  const auto* bytes = static_cast<const unsigned char*>(separator);
  // Quotes and line ends shape the records themselves, so a separator holding one could not be
  // told from them: "," passes, ",\n" does not.
  for (size_t i = 0; i < length; ++i)
    if (bytes[i] == '"' || bytes[i] == '\r' || bytes[i] == '\n')
      return VOK_ERR_ARGUMENT;
  return VOK_OK;
}

}  // namespace

extern "C" {

int vok_csv_new(const void* separator, size_t separator_len, unsigned flags,
                size_t record_limit, vok_csv** reader) {
  // The separator is judged first, so its status is the one returned when the flags are wrong too.
  const int status = CheckSeparator(separator, separator_len);
  if (status != VOK_OK) return status;
  if ((flags & ~(VOK_FOLD_ASCII | VOK_CSV_UNQUOTE)) != 0 || reader == nullptr)
    return VOK_ERR_ARGUMENT;
  void* block = HeapAllocate(sizeof(vok_csv));
  if (block == nullptr) return VOK_ERR_NO_MEMORY;
  // Built in place in the block from HeapAllocate, so it must go back through HeapRelease and not
  // through delete.
  auto* made = new (block) vok_csv{};
  if (!StartCsvReader(
          &made->reader, static_cast<const unsigned char*>(separator),
          separator_len, (flags & VOK_FOLD_ASCII) != 0,
          (flags & VOK_CSV_UNQUOTE) != 0,
          record_limit == 0 ? VOK_CSV_RECORD_LIMIT_DEFAULT : record_limit)) {
    // A failed start is undone from the inside out: the reader sits in the block, so it is stopped
    // before the block goes. `*reader` is not written on this or any other failure.
    StopCsvReader(&made->reader);
    HeapRelease(block);
    return VOK_ERR_NO_MEMORY;
  }
  *reader = made;
  return VOK_OK;
}

int vok_csv_feed(vok_csv* reader, const void* block, size_t block_len) {
  // A block is refused while `fed` is set, and once the reader has finished; an empty block may
  // have a null pointer.
  if (reader == nullptr || (block == nullptr && block_len != 0) ||
      reader->reader.fed || reader->reader.finished)
    return VOK_ERR_ARGUMENT;
  FeedCsvReader(&reader->reader, static_cast<const unsigned char*>(block),
                block_len);
  return VOK_OK;
}

int vok_csv_finish(vok_csv* reader) {
  if (reader == nullptr) return VOK_ERR_ARGUMENT;
  FinishCsvReader(&reader->reader);
  return VOK_OK;
}

int vok_csv_next(vok_csv* reader, vok_csv_record* record, int* got) {
  if (reader == nullptr || record == nullptr || got == nullptr)
    return VOK_ERR_ARGUMENT;
  return NextCsvRecord(&reader->reader, record, got);
}

int vok_csv_where(const vok_csv* reader, uint64_t* line, uint64_t* offset) {
  // All three pointers are needed, even by a caller that wants only the line or only the offset.
  // Nothing is read from the text, so asking does not move the reader.
  if (reader == nullptr || line == nullptr || offset == nullptr)
    return VOK_ERR_ARGUMENT;
  *line = reader->reader.whereLine;
  *offset = reader->reader.whereOffset;
  return VOK_OK;
}

void vok_csv_free(vok_csv* reader) {
  if (reader == nullptr) return;
  // No destructor runs on the handle, so whatever the reader holds has to be let go here, while
  // its memory is still there.
  StopCsvReader(&reader->reader);
  HeapRelease(reader);
}

int vok_csv_scan_block(const void* text, size_t text_len, const void* separator,
                       size_t separator_len, unsigned flags, size_t begin,
                       size_t end, vok_csv_block* block) {
  const int status = CheckSeparator(separator, separator_len);
  if (status != VOK_OK) return status;
  // VOK_CSV_UNQUOTE is refused here, unlike in vok_csv_new. The range may be empty and may reach
  // the end of the text: with text_len 100, 40 to 100 passes and 40 to 101 does not.
  if ((text == nullptr && text_len != 0) || (flags & ~VOK_FOLD_ASCII) != 0 ||
      begin > end || end > text_len || block == nullptr)
    return VOK_ERR_ARGUMENT;
  return ScanCsvBlock(static_cast<const unsigned char*>(text), text_len,
                      CsvSeparator{static_cast<const unsigned char*>(separator),
                                   static_cast<uint32_t>(separator_len),
                                   (flags & VOK_FOLD_ASCII) != 0},
                      begin, end, block);
}

int vok_csv_block_starts(const vok_csv_block* blocks, size_t count,
                         size_t text_len, uint64_t* starts) {
  // With no blocks there is nothing to write, so this comes before the pointer checks and both
  // arrays may be null.
  if (count == 0) return VOK_OK;
  if (blocks == nullptr || starts == nullptr || blocks[0].line_start != 0)
    return VOK_ERR_ARGUMENT;
  CombineCsvBlocks(blocks, count, text_len, starts);
  return VOK_OK;
}

int vok_csv_record_starts(const void* text, size_t text_len,
                          const void* separator, size_t separator_len,
                          unsigned flags, const uint64_t* cuts, size_t count,
                          uint64_t* starts) {
  const int status = CheckSeparator(separator, separator_len);
  if (status != VOK_OK) return status;
  if ((text == nullptr && text_len != 0) || (flags & ~VOK_FOLD_ASCII) != 0 ||
      (count != 0 && (cuts == nullptr || starts == nullptr)))
    return VOK_ERR_ARGUMENT;
  // Cuts must lie in the text and never go down, though equal ones pass: for a text of 10 bytes,
  // 0, 4, 4, 10 is taken and 0, 6, 4 is refused at the third. All are checked before `starts` is
  // written.
  for (size_t i = 0; i < count; ++i)
    if (cuts[i] > text_len || (i > 0 && cuts[i] < cuts[i - 1]))
      return VOK_ERR_ARGUMENT;
  return CsvRecordStarts(
      static_cast<const unsigned char*>(text), text_len,
      CsvSeparator{static_cast<const unsigned char*>(separator),
                   static_cast<uint32_t>(separator_len),
                   (flags & VOK_FOLD_ASCII) != 0},
      cuts, count, starts);
}

}  // extern "C"
