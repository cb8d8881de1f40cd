#include "tools/vokhost/text_lines.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/vokhost/input_files.h"

namespace vokhost {
namespace {

TextLine Cut(const char* text, size_t length, size_t newline) {
  // length counts the line feed (if any); newline tells whether there is one.
  size_t textLength = length - newline;
  if (newline != 0 && textLength > 0 && text[textLength - 1] == '\r')
    --textLength;
  return {std::string_view(text, textLength),
          std::string_view(text + textLength, length - textLength)};
}

void Drop(LineReader* reader, bool forMemory) {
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
    const void* found = std::memchr(block, '\n', static_cast<size_t>(got));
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

}  // namespace

LineReader::~LineReader() { std::free(storage); }

void StartLineReader(LineReader* reader, int fd, uint64_t longestLine) {
  reader->fd = fd;
  reader->longestLine = longestLine;
  reader->begin = reader->end = reader->scanned = 0;
  reader->atEnd = reader->dropping = reader->droppedForMemory = false;
}

LineEvent NextLine(LineReader* reader, TextLine* line) {
  LineReader& r = *reader;
  const void* found = r.scanned < r.end ? std::memchr(r.data + r.scanned, '\n',
                                                      r.end - r.scanned)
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
    *line = Cut(r.data + start, newline + 1 - start, 1);
    if (line->text.size() > r.longestLine) return LineEvent::TooLong;
    return LineEvent::Line;
  }
  r.scanned = r.end;
  const size_t pending = r.end - r.begin;
  if (r.dropping) {
    r.begin = r.end = r.scanned = 0;
  } else if (pending > r.longestLine + 1) {
    // Too long even if its last byte is the CR of a CR LF.
    Drop(reader, false);
  }
  if (!r.atEnd) return LineEvent::NeedInput;
  if (r.dropping) {
    const bool forMemory = r.droppedForMemory;
    r.dropping = r.droppedForMemory = false;
    return forMemory ? LineEvent::NoMemory : LineEvent::TooLong;
  }
  if (pending == 0) return LineEvent::End;
  *line = Cut(r.data + r.begin, pending, 0);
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
  if (r.end == r.capacity) {
    // A pending line fills the buffer: double it, up to what the longest
    // line with its CR LF needs.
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
  const std::ptrdiff_t got =
      ReadInput(r.fd, r.data + r.end, r.capacity - r.end);
  if (got < 0) return false;
  if (got == 0) r.atEnd = true;
  r.end += static_cast<size_t>(got);
  return true;
}

}  // namespace vokhost
