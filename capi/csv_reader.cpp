#include "capi/csv_reader.h"

#include <cstring>

#include "sjis/debug_check.h"

namespace {

CsvSeparator SeparatorOf(const CsvReader& r) {
  return CsvSeparator{r.separator.items,
                      static_cast<uint32_t>(r.separator.size), r.folds};
}

// Whether the buffer being cut runs to the input's end: the block always
// does once the input has ended; the hold only when no block follows it.
bool AtInputEnd(const CsvReader& r) {
  return r.finished &&
         (r.mode == CsvMode::kInBlock || r.blockPos == r.blockLen);
}

void CloseBuffer(CsvReader* r) {
  if (r->open) CloseCsvBuffer(&r->buffer);
  r->open = false;
}

// Cutting goes on in text[0, n) (of the input from `offset`); the cut
// state is kept.
void OpenBuffer(CsvReader* r, const unsigned char* text, size_t n,
                uint64_t offset) {
  CloseBuffer(r);
  OpenCsvBuffer(&r->buffer, text, n, SeparatorOf(*r));
  r->bufferOffset = offset;
  r->avail = text == r->hold.items && !AtInputEnd(*r)
                 ? r->holdLines
                 : CompleteLinesEnd(text, n, AtInputEnd(*r));
  r->open = true;
}

// Where the record being cut begins in the buffer, and how many of its
// bytes it holds at least (a CR in the last byte may be its line end).
size_t RecordStart(const CsvReader& r) {
  return r.cut.inQuotes ? r.cut.recordBegin : r.cut.pos;
}
size_t RecordBytesHeld(const CsvReader& r, size_t start) {
  const size_t n = r.buffer.n;
  return n - start - (n > start && r.buffer.text[n - 1] == '\r');
}

// The hold keeps text[start, n) of the buffer only, at its own start.
bool KeepInHold(CsvReader* r, size_t start) {
  const unsigned char* text = r->buffer.text;
  const size_t n = r->buffer.n;
  const uint64_t offset = r->bufferOffset + start;
  const size_t lines = r->avail - start;  // the cut stopped at avail
  if (text == r->hold.items) {
    std::memmove(r->hold.items, r->hold.items + start, n - start);
    r->hold.size = n - start;
  } else {
    r->hold.size = 0;
    if (!AppendItems(&r->hold, text + start, n - start)) return false;
  }
  r->holdOffset = offset;
  r->holdLines = lines;
  r->cut.pos -= start;
  r->cut.recordBegin -= start;
  r->cut.openBegin -= start;
  for (size_t i = 0; i < r->cut.marks.size; ++i) {
    CsvMark& m = r->cut.marks.items[i];
    m.begin -= start;
    m.end -= start;
    m.close -= start;
  }
  CloseBuffer(r);
  r->mode = CsvMode::kInHold;
  return true;
}

// A record over the limit, begun at `start` in the buffer: reported, and
// reading goes on from the first line end after its first byte.
int Refuse(CsvReader* r, size_t start, uint64_t line) {
  VOK_DCHECK(start < r->buffer.n);  // the record holds more than the limit
  r->whereLine = line;
  r->whereOffset = r->bufferOffset + start;
  const size_t past =
      PastLineEnd(r->buffer.text, r->buffer.n, start, AtInputEnd(*r));
  const bool inHold = r->buffer.text == r->hold.items;
  if (past != SIZE_MAX) {
    const unsigned char* text = r->buffer.text;
    const size_t n = r->buffer.n;
    StartCsvCut(&r->cut, past, line + 1);
    // The buffer again, so that its searches start over from `past`.
    OpenBuffer(r, text, n, r->bufferOffset);
  } else {
    StartCsvCut(&r->cut, 0, line + 1);
    CloseBuffer(r);
    r->hold.size = 0;
    r->skipLf = r->buffer.text[r->buffer.n - 1] == '\r';
    r->mode = CsvMode::kSkipping;
    if (!inHold) r->blockPos = r->blockLen;
  }
  return VOK_ERR_RECORD_TOO_LONG;
}

// The record just cut, given as fields into *record.
int Give(CsvReader* r, vok_csv_record* record) {
  const CsvCut& c = r->cut;
  const char* text = reinterpret_cast<const char*>(r->buffer.text);
  const size_t count = c.marks.size;
  if (!ReserveItems(&r->fields, count == 0 ? 1 : count))
    return VOK_ERR_NO_MEMORY;
  r->content.size = 0;
  if (r->unquote && !ReserveItems(&r->content, c.recordEnd - c.recordBegin + 1))
    return VOK_ERR_NO_MEMORY;
  for (size_t i = 0; i < count; ++i) {
    const CsvMark& m = c.marks.items[i];
    vok_csv_field& f = r->fields.items[i];
    if (!r->unquote || !m.quoted) {
      f = vok_csv_field{text + m.begin, m.end - m.begin};
    } else if (!m.doubled && (m.close == m.end || m.close + 1 == m.end)) {
      f = vok_csv_field{text + m.begin + 1, m.close - m.begin - 1};
    } else {
      // Its content in the reader: "" as ", then the text after the quotes.
      char* out = r->content.items + r->content.size;
      size_t len = 0;
      for (size_t j = m.begin + 1; j < m.close; ++j) {
        out[len++] = text[j];
        if (text[j] == '"') ++j;
      }
      if (m.close < m.end) {
        std::memcpy(out + len, text + m.close + 1, m.end - m.close - 1);
        len += m.end - m.close - 1;
      }
      r->content.size += len;
      f = vok_csv_field{out, len};
    }
  }
  r->fields.size = count;
  r->whereLine = c.recordLine;
  r->whereOffset = r->bufferOffset + c.recordBegin;
  *record =
      vok_csv_record{r->fields.items, count, r->whereLine, r->whereOffset};
  return VOK_OK;
}

// Moves the hold on by the block's next line (or what is left of the
// block without one), no further than the limit allows; false when the
// heap refuses.
bool ExtendHold(CsvReader* r) {
  // A CR that ended the hold ends a line once the byte after it is no LF:
  // then the hold's lines are cut first.
  const size_t size = r->hold.size;
  if (size > r->holdLines && r->hold.items[size - 1] == '\r' &&
      r->block[r->blockPos] != '\n') {
    r->holdLines = size;
    return true;
  }
  const size_t start = RecordStart(*r);
  const size_t held = r->hold.size - start;
  const size_t past =
      PastLineEnd(r->block, r->blockLen, r->blockPos, r->finished);
  size_t take = (past == SIZE_MAX ? r->blockLen : past) - r->blockPos;
  bool endsLine = past != SIZE_MAX;
  // A few bytes past the limit show that a record passes it.
  const size_t room = held < r->limit ? r->limit - held : 0;
  if (take > room && take - room > 3) {
    take = room + 3;
    endsLine = false;
  }
  if (!AppendItems(&r->hold, r->block + r->blockPos, take)) return false;
  r->blockPos += take;
  if (endsLine) r->holdLines = r->hold.size;
  return true;
}

}  // namespace

bool StartCsvReader(CsvReader* r, const unsigned char* separator, size_t length,
                    bool folds, bool unquote, size_t limit) {
  if (!AppendItems(&r->separator, separator, length)) return false;
  r->folds = folds;
  r->unquote = unquote;
  r->limit = limit;
  r->mode = CsvMode::kInBlock;
  r->cut.marking = true;
  StartCsvCut(&r->cut, 0, 1);
  r->whereLine = 1;
  return true;
}

void FeedCsvReader(CsvReader* r, const unsigned char* block, size_t length) {
  r->blockOffset += r->blockLen;
  r->block = block;
  r->blockLen = length;
  r->blockPos = 0;
  r->fed = true;
  if (r->mode == CsvMode::kInBlock) CloseBuffer(r);
}

void FinishCsvReader(CsvReader* r) {
  r->finished = true;
  // The lines to cut may now run to the input's end.
  if (r->open) OpenBuffer(r, r->buffer.text, r->buffer.n, r->bufferOffset);
}

int NextCsvRecord(CsvReader* r, vok_csv_record* record, int* got) {
  if (r->broken) return VOK_ERR_NO_MEMORY;
  for (;;) {
    if (r->mode == CsvMode::kSkipping) {
      size_t at = r->blockPos;
      if (r->skipLf) {
        if (at == r->blockLen && !r->finished) break;
        r->skipLf = false;
        if (at < r->blockLen && r->block[at] == '\n') ++at;
      } else {
        const size_t past = PastLineEnd(r->block, r->blockLen, at, r->finished);
        if (past == SIZE_MAX) {
          r->skipLf = r->blockLen > at && r->block[r->blockLen - 1] == '\r';
          r->blockPos = r->blockLen;
          if (r->finished) r->skipLf = false;
          break;
        }
        at = past;
      }
      r->blockPos = at;
      r->mode = CsvMode::kInBlock;
      continue;
    }
    if (!r->open) {
      if (r->mode == CsvMode::kInBlock) {
        StartCsvCut(&r->cut, 0, r->cut.line);
        OpenBuffer(r, r->block + r->blockPos, r->blockLen - r->blockPos,
                   r->blockOffset + r->blockPos);
      } else {
        OpenBuffer(r, r->hold.items, r->hold.size, r->holdOffset);
      }
    }
    const CsvStep step =
        CutCsvRecord(&r->cut, &r->buffer, r->avail, AtInputEnd(*r));
    if (step == CsvStep::kNoMemory) {
      r->broken = true;
      return VOK_ERR_NO_MEMORY;
    }
    if (step == CsvStep::kRecord) {
      if (r->cut.recordEnd - r->cut.recordBegin > r->limit)
        return Refuse(r, r->cut.recordBegin, r->cut.recordLine);
      const int status = Give(r, record);
      if (status != VOK_OK) {
        r->broken = true;
        return status;
      }
      if (r->mode == CsvMode::kInBlock) {
        // The block is cut from its own start on.
      } else if (r->cut.pos == r->hold.size) {
        // The hold is used up: the block again, after what it gave.
        CloseBuffer(r);
        r->mode = CsvMode::kInBlock;
        r->open = false;
      }
      *got = 1;
      return VOK_OK;
    }
    // The lines given are cut: the rest waits for more input.
    const size_t start = RecordStart(*r);
    // At the input's end a cut never waits for more: all is read.
    VOK_DCHECK(!AtInputEnd(*r) || step == CsvStep::kDone);
    if (AtInputEnd(*r)) break;
    if (RecordBytesHeld(*r, start) > r->limit)
      return Refuse(r, start,
                    r->cut.inQuotes ? r->cut.recordLine : r->cut.line);
    if (r->mode == CsvMode::kInBlock) {
      if (start == r->buffer.n) {
        CloseBuffer(r);
        r->blockPos = r->blockLen;
        break;
      }
      r->blockPos = r->blockLen;
      if (!KeepInHold(r, start)) {
        r->broken = true;
        return VOK_ERR_NO_MEMORY;
      }
      break;
    }
    // In the hold: it grows by the block's next line, if there is one.
    if (r->blockPos == r->blockLen) break;
    // The hold moves within itself here: nothing is requested.
    const bool kept = KeepInHold(r, start);
    VOK_DCHECK(kept);
    if (!ExtendHold(r)) {
      r->broken = true;
      return VOK_ERR_NO_MEMORY;
    }
  }
  r->fed = false;
  *got = 0;
  return VOK_OK;
}

void StopCsvReader(CsvReader* r) {
  CloseBuffer(r);
  ReleaseItems(&r->separator);
  ReleaseItems(&r->hold);
  ReleaseItems(&r->cut.marks);
  ReleaseItems(&r->fields);
  ReleaseItems(&r->content);
}
