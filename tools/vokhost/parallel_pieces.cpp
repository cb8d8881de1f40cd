#include "tools/vokhost/parallel_pieces.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "include/vokstr.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/mapped_file.h"
#include "tools/vokhost/output_stream.h"

namespace vokhost {
namespace {

// The most output a piece keeps in memory: more (display mode writes up
// to four bytes for one) and it is read again straight to the output.
constexpr size_t kMostPieceOutput = size_t{3} * kPieceSize;

// Only the first piece looks at the input's encoding: the others take
// this for its answer, which no summary of theirs shows.
constexpr std::string_view kNotChecked = "not checked";

struct PieceDone {
  std::string out;
  std::string messages;
  LineTally tally;
  int status = kExitOk;
  bool again = false;  // to be read again in its place
  bool done = false;
};

void AddTally(LineTally* into, const LineTally& piece) {
  into->lines += piece.lines;
  into->failed += piece.failed;
  into->tooLong += piece.tooLong;
  into->noMemory += piece.noMemory;
  into->unclosed += piece.unclosed;
  for (const auto& [status, count] : piece.failures)
    into->failures[status] += count;
  into->escaped += piece.escaped;
}

// Opens `file` at `start` for one piece: -1 when it cannot be.
int OpenAt(const std::string& file, uint64_t start) {
  int fd = -1;
  std::string error;
  if (!OpenInputFile(file, &fd, &error)) return -1;
  if (!SeekInput(fd, static_cast<int64_t>(start))) {
    CloseInput(fd);
    return -1;
  }
  return fd;
}

}  // namespace

unsigned ProcessorCount() {
  return std::max(1u, std::thread::hardware_concurrency());
}

std::vector<uint64_t> PieceCuts(uint64_t size, unsigned jobs) {
  std::vector<uint64_t> cuts = {0};
  if (jobs < 2 || size < 2 * kPieceSize) return cuts;
  for (uint64_t at = kPieceSize; at < size; at += kPieceSize)
    cuts.push_back(at);
  return cuts;
}

int LineStartsAt(int fd, uint64_t size, char lineEnd,
                 std::vector<uint64_t>* starts) {
  std::vector<char> block(64 << 10);
  uint64_t found = 0;  // a line start already known
  for (uint64_t& at : *starts) {
    if (at == 0 || at <= found) {
      at = std::max(at, found);
      continue;
    }
    // The byte before the cut may end a line: then the cut is a start.
    uint64_t from = at - 1;
    if (!SeekInput(fd, static_cast<int64_t>(from))) return -1;
    for (;;) {
      const std::ptrdiff_t got = ReadInput(fd, block.data(), block.size());
      if (got < 0) return -1;
      const void* end =
          got > 0 ? std::memchr(block.data(), lineEnd, static_cast<size_t>(got))
                  : nullptr;
      if (end != nullptr) {
        from += static_cast<uint64_t>(static_cast<const char*>(end) -
                                      block.data()) +
                1;
        break;
      }
      from += static_cast<uint64_t>(got);
      if (got == 0 || from >= size) {
        from = size;
        break;
      }
    }
    at = found = from;
  }
  return 0;
}

bool CsvRecordStartsAt(const MappedFile& file, std::string_view separator,
                       unsigned flags, unsigned jobs,
                       std::vector<uint64_t>* starts) {
  const char* text = file.data;
  const size_t size = file.size;
  const size_t count = starts->size();
  std::vector<vok_csv_block> blocks(count);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  const auto summarize = [&] {
    for (size_t i = next++; i < count; i = next++) {
      const size_t end =
          i + 1 < count ? static_cast<size_t>((*starts)[i + 1]) : size;
      if (vok_csv_scan_block(text, size, separator.data(), separator.size(),
                             flags, static_cast<size_t>((*starts)[i]), end,
                             &blocks[i]) != VOK_OK)
        failed = true;
      // The system maps pages around each one read (64 KiB here): those
      // of the neighbours go too.
      const size_t around = size_t{256} << 10;
      const auto begin = static_cast<size_t>((*starts)[i]);
      ReleaseMapped(file, begin > around ? begin - around : 0,
                    std::min(end + around, size));
    }
  };
  std::vector<std::thread> threads;
  for (unsigned j = 1; j < jobs; ++j) threads.emplace_back(summarize);
  summarize();
  for (std::thread& thread : threads) thread.join();
  return !failed && vok_csv_block_starts(blocks.data(), count, size,
                                         starts->data()) == VOK_OK;
}

void DistinctStarts(uint64_t size, std::vector<uint64_t>* starts) {
  std::vector<uint64_t>& s = *starts;
  s.erase(std::unique(s.begin(), s.end()), s.end());
  while (s.size() > 1 && s.back() >= size) s.pop_back();
}

int RunPieces(const std::string& file, const std::vector<uint64_t>& starts,
              unsigned jobs, const PieceWork& work, bool toEndAfterTooLong,
              LineTally* tally) {
  const size_t count = starts.size();
  std::vector<PieceDone> pieces(count);
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> spare;  // output buffers written, for reuse
  size_t next = 0;                 // the first piece no thread has taken
  size_t written = 0;              // the pieces written out
  bool stop = false;
  // No thread runs more than `window` pieces ahead of the output.
  const size_t window = jobs + 1;

  const auto stopAt = [&](size_t i) {
    return i + 1 < count ? static_cast<int64_t>(starts[i + 1]) : int64_t{-1};
  };
  const auto worker = [&] {
    for (;;) {
      size_t i = 0;
      {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] {
          return stop || next >= count || next < written + window;
        });
        if (stop || next >= count) break;
        i = next++;
        if (!spare.empty()) {
          pieces[i].out = std::move(spare.back());
          spare.pop_back();
          pieces[i].out.clear();
        }
      }
      PieceDone& piece = pieces[i];
      piece.tally.looksLike = i > 0 ? kNotChecked : std::string_view();
      piece.tally.quiet = tally->quiet;
      const int fd = OpenAt(file, starts[i]);
      if (fd < 0) {
        piece.again = true;
      } else {
        CaptureOutput(&piece.out, &piece.messages, kMostPieceOutput);
        piece.status =
            work(fd, {starts[i], {stopAt(i), 1}, i + 1 == count, false},
                 &piece.tally);
        piece.again = CaptureOverflowed() || !piece.messages.empty() ||
                      piece.status != kExitOk;
        EndCapture();
        CloseInput(fd);
      }
      {
        std::lock_guard<std::mutex> hold(lock);
        piece.done = true;
      }
      changed.notify_all();
    }
    EndCaptures();
  };
  std::vector<std::thread> threads;
  for (unsigned j = 0; j < jobs; ++j) threads.emplace_back(worker);

  int status = kExitOk;
  uint64_t lines = 0;  // before the piece being written
  for (size_t i = 0; i < count && status == kExitOk && !stop; ++i) {
    PieceDone& piece = pieces[i];
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&] { return piece.done; });
    }
    // A record refused at the limit puts the reader on the next line, which
    // the record starts found without a limit cannot foresee: from such a
    // piece on, the file is read on this thread to its end.
    const bool toEnd = toEndAfterTooLong && piece.tally.tooLong > 0;
    if (piece.again) {
      piece.tally = LineTally();
      piece.tally.looksLike = i > 0 ? kNotChecked : std::string_view();
      piece.tally.quiet = tally->quiet;
      const int fd = OpenAt(file, starts[i]);
      if (fd < 0) {
        WriteMessage("vokhost: cannot read file '" + file + "' again\n");
        status = kExitInputOutput;
      } else {
        status = work(fd,
                      {starts[i],
                       {toEnd ? -1 : stopAt(i), lines + 1},
                       toEnd || i + 1 == count,
                       true},
                      &piece.tally);
        CloseInput(fd);
      }
    } else {
      WriteOutput(piece.out);
    }
    if (i == 0) tally->looksLike = piece.tally.looksLike;
    AddTally(tally, piece.tally);
    lines += piece.tally.lines;
    if (OutputFailed()) status = FlushedExitStatus();
    {
      std::lock_guard<std::mutex> hold(lock);
      spare.push_back(std::move(piece.out));
      piece.out = std::string();
      written = i + 1;
      stop = status != kExitOk || toEnd;
    }
    changed.notify_all();
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    stop = true;
  }
  changed.notify_all();
  for (std::thread& thread : threads) thread.join();
  return status;
}

}  // namespace vokhost
