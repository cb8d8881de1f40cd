// One regular file cut on several threads: pieces that start at exact line
// or record starts, each read on its own with its output kept in memory,
// and the output written in input order, byte for byte as one thread
// writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/mapped_file.h"

namespace vokhost {

// Pieces of about this size: small enough that the pieces in flight hold
// little memory, large enough that each outweighs its start.
inline constexpr uint64_t kPieceSize = uint64_t{1} << 20;

// One piece as its work reads it.
struct PieceRun {
  uint64_t start = 0;  // the piece's first byte in the file
  LinePiece lines;     // where it stops, and its first line's number
  bool last = false;   // the piece that ends the input
  // Straight to the output, in the piece's place (else kept in memory, and
  // its messages only tell that it is to be read again).
  bool direct = false;
};

// The piece's work: its lines or records from `fd`, which is at the
// piece's start, counted in *tally. The exit status ForEachLine gives.
using PieceWork =
    std::function<int(int fd, const PieceRun& piece, LineTally* tally)>;

// The cuts, of about kPieceSize, at which `size` bytes may be pieced on
// `jobs` threads: [0, kPieceSize, ...), or only 0 for a file too small to
// share.
std::vector<uint64_t> PieceCuts(uint64_t size, unsigned jobs);

// For each cut (ascending), the first line start at or after it, read from
// `fd` (a regular file, whose offset is then undefined); -1 when reading
// failed.
int LineStartsAt(int fd, uint64_t size, char lineEnd,
                 std::vector<uint64_t>* starts);

// For each cut (ascending, the first 0), the first CSV record start at or
// after it in the mapped file (its size where there is none), exactly
// as a reading from the first byte finds it: each piece summarized by the
// C library on one of `jobs` threads (and its memory given back), the
// summaries combined in order. False when the library fails.
bool CsvRecordStartsAt(const MappedFile& file, std::string_view separator,
                       unsigned flags, unsigned jobs,
                       std::vector<uint64_t>* starts);

// The starts made pieces: repeats and starts at `size` left out (the
// first, 0, kept).
void DistinctStarts(uint64_t size, std::vector<uint64_t>* starts);

// Runs `work` over the pieces [starts[i], starts[i + 1]) of `file` (the
// last to the end, `size`), on `jobs` threads, writing each piece's output
// in order. A piece that said something on standard error, or whose
// output outgrew the memory allowed it, is read again in its place, on
// this thread, straight to the output, with its true line numbers; with
// `toEndAfterTooLong`, one that refused a record over the limit is read
// so on to the end of the file, the pieces after it left out. Returns
// the first exit status other than kExitOk that a piece gave; *tally sums
// theirs.
int RunPieces(const std::string& file, const std::vector<uint64_t>& starts,
              unsigned jobs, const PieceWork& work, bool toEndAfterTooLong,
              LineTally* tally);

// The processor count, at least 1.
unsigned ProcessorCount();

}  // namespace vokhost
