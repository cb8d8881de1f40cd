// One regular file cut on several threads: pieces that start at exact line
// or record starts, each read on its own with its output kept in memory,
// and the output written in input order, byte for byte as one thread
// writes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/vokhost/line_loop.h"

namespace vokhost {

// Pieces of about this size: small enough that the pieces in flight hold
// little memory, large enough that each outweighs its start.
inline constexpr uint64_t kPieceSize = uint64_t{4} << 20;

// The piece's work: its lines from `fd`, which is at the piece's start,
// up to piece.stopAt, counted in *tally; `last` for the piece that ends
// the input. The exit status ForEachLine gives.
using PieceWork = std::function<int(int fd, const LinePiece& piece, bool last,
                                    LineTally* tally)>;

// The cuts, of about kPieceSize, at which `size` bytes may be pieced on
// `jobs` threads: [0, kPieceSize, ...), or only 0 for a file too small to
// share.
std::vector<uint64_t> PieceCuts(uint64_t size, unsigned jobs);

// For each cut (ascending), the first line start at or after it, read from
// `fd` (a regular file, whose offset is then undefined); -1 when reading
// failed.
int LineStartsAt(int fd, uint64_t size, char lineEnd,
                 std::vector<uint64_t>* starts);

// Runs `work` over the pieces [starts[i], starts[i + 1]) of `file` (the
// last to the end, `size`), on `jobs` threads, writing each piece's output
// in order. A piece that said something on standard error, or whose
// output outgrew the memory allowed it, is read again in its place, on
// this thread, straight to the output, with its true line numbers. Returns
// the first exit status other than kExitOk that a piece gave; *tally sums
// theirs.
int RunPieces(const std::string& file, const std::vector<uint64_t>& starts,
              unsigned jobs, const PieceWork& work, LineTally* tally);

// The processor count, at least 1.
unsigned ProcessorCount();

}  // namespace vokhost
