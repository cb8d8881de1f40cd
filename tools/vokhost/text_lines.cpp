#include "tools/vokhost/text_lines.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/vokhost/input_files.h"

namespace vokhost {
namespace {

TextLine Cut(const LineReader& r, const char* text, size_t length,
             size_t newline) {
  // length counts the line end (if any); newline tells whether there is one.
  size_t textLength = length - newline;
  if (newline != 0 && r.lineEnd == '\n' && textLength > 0 &&
      text[textLength - 1] == '\r')
    --textLength;
  return {std::string_view(text, textLength),
          std::string_view(text + textLength, length - textLength)};
}

void EndSpill(LineReader* reader) {
  if (reader->spill >= 0) CloseInput(reader->spill);
  reader->spill = -1;
  reader->spilled = 0;
}

void Drop(LineReader* reader, bool forMemory) {
  EndSpill(reader);
  reader->dropping = true;
  reader->droppedForMemory = reader->droppedForMemory || forMemory;
  reader->begin = reader->end = reader->scanned = 0;
}

// How many bytes of a file the pending line still runs after what the
// buffer holds, up to its line feed or the end: read ahead in blocks that
// are not kept, and the file put back where it was. Stops counting past
// `most`. -1 when the input cannot seek.
int64_t RestOfLine(const LineReader& r, uint64_t most) {
  const int64_t start = InputOffset(r.fd);
  if (start < 0) return -1;
  char* block = static_cast<char*>(std::malloc(r.blockSize));
  if (block == nullptr) return -1;
  uint64_t ahead = 0;
  while (ahead <= most) {
    const std::ptrdiff_t got = ReadInput(r.fd, block, r.blockSize);
    if (got <= 0) break;  // the end, or an error the next read reports
    const void* found = std::memchr(block, r.lineEnd, static_cast<size_t>(got));
    if (found != nullptr) {
      ahead += static_cast<uint64_t>(static_cast<const char*>(found) - block);
      break;
    }
    ahead += static_cast<uint64_t>(got);
  }
  std::free(block);
  if (!SeekInput(r.fd, start)) return -1;
  return static_cast<int64_t>(ahead);
}

// Moves the pending line, which fills the buffer, to the temporary file,
// so that the buffer takes the rest of it. False when the input can seek
// (the look-ahead serves) or no temporary file can be made: the buffer
// grows instead. A failed write drops the line.
bool SpillPending(LineReader* reader) {
  LineReader& r = *reader;
  if (r.spill < 0) {
    if (InputOffset(r.fd) >= 0) return false;
    r.spill = OpenScratchFile();
    if (r.spill < 0) return false;
  }
  if (!WriteScratch(r.spill, r.data, r.end)) {
    Drop(reader, true);
    return true;
  }
  r.spilled += r.end;
  r.spilledLast = r.data[r.end - 1];
  r.begin = r.end = r.scanned = 0;
  return true;
}

// The line of the temporary file that ends with data[from, to), which
// holds its line feed when `newline` is 1; read back whole when it fits.
LineEvent SpilledLine(LineReader* reader, size_t from, size_t to,
                      size_t newline, TextLine* line) {
  LineReader& r = *reader;
  const size_t rest = to - from;
  const uint64_t total = r.spilled + rest;
  const char beforeEnd =
      rest > newline ? r.data[to - 1 - newline] : r.spilledLast;
  const uint64_t textLength =
      total - newline -
      (newline != 0 && r.lineEnd == '\n' && beforeEnd == '\r' ? 1 : 0);
  if (textLength > r.longestLine) {
    EndSpill(reader);
    return LineEvent::TooLong;
  }
  char* whole =
      total < SIZE_MAX
          ? static_cast<char*>(std::malloc(static_cast<size_t>(total) + 1))
          : nullptr;
  bool read = whole != nullptr && SeekInput(r.spill, 0);
  for (uint64_t at = 0; read && at < r.spilled;) {
    const std::ptrdiff_t got =
        ReadInput(r.spill, whole + 1 + at, static_cast<size_t>(r.spilled - at));
    read = got > 0;
    if (read) at += static_cast<uint64_t>(got);
  }
  if (!read) {
    std::free(whole);
    EndSpill(reader);
    return LineEvent::NoMemory;
  }
  whole[0] = '\n';
  std::memcpy(whole + 1 + r.spilled, r.data + from, rest);
  EndSpill(reader);
  r.whole = whole;
  *line = Cut(r, whole + 1, static_cast<size_t>(total), newline);
  return LineEvent::Line;
}

}  // namespace

LineReader::~LineReader() {
  EndSpill(this);
  std::free(whole);
  std::free(storage);
}

void StartLineReader(LineReader* reader, int fd, uint64_t longestLine,
                     char lineEnd) {
  reader->fd = fd;
  reader->lineEnd = lineEnd;
  reader->longestLine = longestLine;
  reader->begin = reader->end = reader->scanned = 0;
  reader->atEnd = reader->dropping = reader->droppedForMemory = false;
  EndSpill(reader);
}

LineEvent NextLine(LineReader* reader, TextLine* line) {
  LineReader& r = *reader;
  std::free(r.whole);  // the spilled line handed out last
  r.whole = nullptr;
  const void* found =
      r.scanned < r.end
          ? std::memchr(r.data + r.scanned, r.lineEnd, r.end - r.scanned)
          : nullptr;
  if (found != nullptr) {
    const size_t newline =
        static_cast<size_t>(static_cast<const char*>(found) - r.data);
    const size_t start = r.begin;
    r.begin = r.scanned = newline + 1;
    if (r.dropping) {
      const bool forMemory = r.droppedForMemory;
      r.dropping = r.droppedForMemory = false;
      return forMemory ? LineEvent::NoMemory : LineEvent::TooLong;
    }
    if (r.spill >= 0) return SpilledLine(reader, start, newline + 1, 1, line);
    *line = Cut(r, r.data + start, newline + 1 - start, 1);
    if (line->text.size() > r.longestLine) return LineEvent::TooLong;
    return LineEvent::Line;
  }
  r.scanned = r.end;
  const size_t pending = r.end - r.begin;
  if (r.dropping) {
    r.begin = r.end = r.scanned = 0;
  } else if (r.spilled + pending > r.longestLine + 1) {
    // Too long even if its last byte is the CR of a CR LF.
    Drop(reader, false);
  }
  if (!r.atEnd) return LineEvent::NeedInput;
  if (r.dropping) {
    const bool forMemory = r.droppedForMemory;
    r.dropping = r.droppedForMemory = false;
    return forMemory ? LineEvent::NoMemory : LineEvent::TooLong;
  }
  if (r.spill >= 0) {
    const size_t start = r.begin;
    r.begin = r.scanned = r.end;
    return SpilledLine(reader, start, r.end, 0, line);
  }
  if (pending == 0) return LineEvent::End;
  *line = Cut(r, r.data + r.begin, pending, 0);
  r.begin = r.scanned = r.end;
  if (line->text.size() > r.longestLine) return LineEvent::TooLong;
  return LineEvent::Line;
}

bool ReadMoreInput(LineReader* reader) {
  LineReader& r = *reader;
  if (r.begin > 0) {  // keep the start of the pending line at offset 0
    std::memmove(r.data, r.data + r.begin, r.end - r.begin);
    r.end -= r.begin;
    r.scanned -= r.begin;
    r.begin = 0;
  }
  // A pending line that fills the buffer goes to the temporary file once
  // the buffer is as large as a spill; a smaller buffer doubles, up to what
  // the longest line with its CR LF needs.
  if (r.end == r.capacity &&
      !(r.capacity >= r.spillAbove && !r.dropping && SpillPending(reader))) {
    const uint64_t most = r.longestLine + 2;
    uint64_t want = r.capacity == 0 ? r.blockSize : uint64_t{r.capacity} * 2;
    if (want > most) want = most > r.capacity ? most : r.capacity + r.blockSize;
    // In a file, first see how long the line is: one too long is skipped
    // without being held, and one that fits gets what it needs at once.
    const int64_t rest = r.capacity == 0 || r.dropping
                             ? -1
                             : RestOfLine(r, r.longestLine + 1 - r.end);
    if (rest >= 0 && r.end + static_cast<uint64_t>(rest) > r.longestLine + 1) {
      // Too long even if its last byte is the CR of a CR LF: the reader
      // goes on at its line feed, or at the end.
      const int64_t resume = InputOffset(r.fd) + rest;
      Drop(reader, false);
      r.fresh = r.end;
      return SeekInput(r.fd, resume);
    }
    if (rest >= 0) want = r.end + static_cast<uint64_t>(rest) + 1;
    void* grown = want < SIZE_MAX
                      ? std::realloc(r.storage, static_cast<size_t>(want) + 1)
                      : nullptr;
    if (grown == nullptr) {
      Drop(reader, true);
      if (r.capacity == 0) {  // not even one block
        errno = ENOMEM;
        return false;
      }
    } else {
      r.storage = static_cast<char*>(grown);
      r.storage[0] = '\n';
      r.data = r.storage + 1;
      r.capacity = static_cast<size_t>(want);
    }
  }
  size_t room = r.capacity - r.end;
  if (r.stopAt >= 0) {
    const int64_t at = InputOffset(r.fd);
    if (at < 0) return false;
    const uint64_t left =
        at < r.stopAt ? static_cast<uint64_t>(r.stopAt - at) : 0;
    if (left < room) room = static_cast<size_t>(left);
  }
  r.fresh = r.end;
  const std::ptrdiff_t got =
      room > 0 ? ReadInput(r.fd, r.data + r.end, room) : 0;
  if (got < 0) return false;
  if (got == 0) r.atEnd = true;
  r.end += static_cast<size_t>(got);
  return true;
}

}  // namespace vokhost
