#include "capi/csv_cut.h"

#include <cstring>

#include "sjis/debug_check.h"

namespace {

bool IsLineEnd(unsigned char byte) { return byte == '\n' || byte == '\r'; }

// Past the line end at `at` (text[at] is CR or LF).
size_t PastEnd(const unsigned char* text, size_t n, size_t at) {
  return text[at] == '\r' && at + 1 < n && text[at + 1] == '\n' ? at + 2
                                                                : at + 1;
}

// The line ends in text[from, to): each LF, and each CR that no LF
// follows.
uint64_t CountLineEnds(const unsigned char* text, size_t n, size_t from,
                       size_t to) {
  uint64_t count = 0;
  for (size_t i = from; i < to; ++i) {
    if (text[i] == '\n')
      ++count;
    else if (text[i] == '\r')
      count += i + 1 >= n || text[i + 1] != '\n';
  }
  return count;
}

bool Mark(CsvCut* c, const CsvMark& mark) {
  return !c->marking || PushItem(&c->marks, mark);
}

}  // namespace

void StartCsvCut(CsvCut* c, size_t pos, uint64_t line) {
  c->pos = pos;
  c->inQuotes = false;
  c->openBegin = 0;
  c->openDoubled = false;
  c->recordBegin = pos;
  c->line = line;
  c->recordLine = line;
  c->recordEnd = pos;
}

CsvStep CutCsvRecord(CsvCut* c, CsvBuffer* b, size_t avail, bool final) {
  VOK_DCHECK(avail <= b->n);
  VOK_DCHECK(!final || avail == b->n);
  const unsigned char* text = b->text;
  const size_t n = b->n;
  size_t pos = c->pos;
  bool resume = c->inQuotes;  // in the quoted field of a record begun
  if (!resume) {
    if (pos >= avail) return CsvStep::kDone;
    c->recordBegin = pos;
    c->recordLine = c->line;
    c->marks.size = 0;
    if (IsLineEnd(text[pos])) {  // an empty line: a record of no field
      c->recordEnd = pos;
      c->pos = PastEnd(text, n, pos);
      ++c->line;
      return CsvStep::kRecord;
    }
  }
  for (;;) {  // a field begins at pos, or goes on in its quotes
    size_t fieldBegin = pos;
    bool isQuoted = false;
    bool doubled = false;
    size_t q = 0;  // where the search for a closing quote goes on
    size_t close = 0;
    if (resume) {
      resume = false;
      fieldBegin = c->openBegin;
      doubled = c->openDoubled;
      isQuoted = true;
      q = pos;
    } else if (pos < avail && text[pos] == '"') {
      isQuoted = true;
      q = pos + 1;
    }
    if (isQuoted) {
      for (;;) {
        const void* found =
            q < avail ? std::memchr(text + q, '"', avail - q) : nullptr;
        const size_t quote =
            found == nullptr
                ? avail
                : static_cast<size_t>(static_cast<const unsigned char*>(found) -
                                      text);
        // Most quoted fields hold no line end: the next one is past them.
        const size_t lineEnd = NextLineEndAt(b, q);
        if (lineEnd < quote) c->line += CountLineEnds(text, n, lineEnd, quote);
        if (found == nullptr) {
          if (!final) {
            c->pos = avail;
            c->inQuotes = true;
            c->openBegin = fieldBegin;
            c->openDoubled = doubled;
            return CsvStep::kMore;
          }
          // Still open where the input ends: so are the field and record.
          if (!Mark(c, CsvMark{fieldBegin, avail, avail, true, doubled}))
            return CsvStep::kNoMemory;
          c->inQuotes = false;
          c->recordEnd = c->pos = avail;
          return CsvStep::kRecord;
        }
        if (quote + 1 < avail && text[quote + 1] == '"') {
          doubled = true;
          q = quote + 2;
          continue;
        }
        close = quote;
        pos = quote + 1;  // text after the closing quote joins the field
        break;
      }
      c->inQuotes = false;
    }
    // The rest of the field, to a separator or the line's end.
    // The lines given end in a line end, or the input does.
    const size_t lineEnd = NextLineEndAt(b, pos);
    VOK_DCHECK(lineEnd <= avail);
    size_t sep = 0;
    if (!NextSeparatorAt(b, pos, &sep)) return CsvStep::kNoMemory;
    const size_t fieldEnd = sep < lineEnd ? sep : lineEnd;
    if (!Mark(c, CsvMark{fieldBegin, fieldEnd, isQuoted ? close : fieldEnd,
                         isQuoted, doubled}))
      return CsvStep::kNoMemory;
    if (sep < lineEnd) {
      pos = sep + b->sep.length;
      continue;
    }
    c->recordEnd = lineEnd;
    if (lineEnd < avail) {
      c->pos = PastEnd(text, n, lineEnd);
      ++c->line;
    } else {
      VOK_DCHECK(final);  // otherwise the lines given end in a line end
      c->pos = avail;
    }
    return CsvStep::kRecord;
  }
}

size_t CompleteLinesEnd(const unsigned char* text, size_t n, bool final) {
  if (final) return n;
  for (size_t i = n; i > 0; --i) {
    if (text[i - 1] == '\n' || (text[i - 1] == '\r' && i < n)) return i;
  }
  return 0;
}

size_t PastLineEnd(const unsigned char* text, size_t n, size_t at, bool final) {
  for (size_t i = at; i < n; ++i) {
    if (text[i] == '\n') return i + 1;
    if (text[i] == '\r') {
      if (i + 1 < n) return text[i + 1] == '\n' ? i + 2 : i + 1;
      return final ? n : SIZE_MAX;
    }
  }
  return SIZE_MAX;
}
