// Reading a byte stream line by line for vokhost --lines and cut, in
// blocks, with memory bounded by the longest line plus one block. A line
// longer than the limit is skipped without being held: in a file the
// reader looks ahead for its end; from a pipe, a line that outgrows the
// spill size goes on in a temporary file until its end shows whether it
// fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vokhost {

struct TextLine {
  std::string_view text;    // without its line end
  std::string_view ending;  // "\n", "\r\n", "\0", or empty for a last line
};

// A line from a LineReader has one readable byte before its text, so that
// a host string record can point at it in place: the record's buffer is
// that byte, and the text follows.

// Lines end at LF or CR LF (or, with lineEnd NUL, at NUL alone); a lone
// CR is text. A last line without a line
// end is a line; a final line end starts no further, empty line.
struct LineReader {
  int fd = -1;
  char lineEnd = '\n';  // or NUL, which takes no CR off
  size_t blockSize = size_t{1} << 20;
  uint64_t longestLine = 0;  // longest text the reader hands out, in bytes
  // The buffer: storage[0] is the byte before any line, data the rest.
  // Bytes [begin, end) of data are not handed out yet, and [begin, scanned)
  // hold no line feed.
  char* storage = nullptr;
  char* data = nullptr;
  size_t capacity = 0;
  size_t begin = 0;
  size_t end = 0;
  size_t scanned = 0;
  bool atEnd = false;
  size_t fresh = 0;  // [fresh, end) of data: the bytes of the last read
  // A line that is dropped while it is read, because it is too long or
  // there is no memory for it.
  bool dropping = false;
  bool droppedForMemory = false;
  // From an input that cannot seek, a pending line that fills a buffer of
  // spillAbove bytes moves to the temporary file `spill` (-1 while there is
  // none), which holds its first `spilled` bytes; the rest of the line
  // follows in the buffer. A line that fits is read back whole into
  // `whole`, which it is handed out from.
  size_t spillAbove = size_t{16} << 20;
  // An input read up to this offset only, as if it ended there: a piece
  // of a regular file that starts and ends at line starts.
  int64_t stopAt = -1;
  int spill = -1;
  uint64_t spilled = 0;
  char spilledLast = 0;  // the last byte spilled
  char* whole = nullptr;

  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();
};

enum class LineEvent {
  Line,       // *line is the next line, valid until the next call
  TooLong,    // a line longer than longestLine was dropped
  NoMemory,   // a line was dropped: no memory to hold it
  NeedInput,  // call ReadMoreInput, which may block
  End,        // no more lines
};

void StartLineReader(LineReader* reader, int fd, uint64_t longestLine,
                     char lineEnd = '\n');

// The next line, or what the reader needs before it can give one. Never
// reads, so the caller can flush its output before it waits for input.
LineEvent NextLine(LineReader* reader, TextLine* line);

// One read of the input into the buffer. False on a read error (errno
// tells which).
bool ReadMoreInput(LineReader* reader);

}  // namespace vokhost
