#include "tools/vokhost/conv_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "host/hex_bytes.h"
#include "include/vokstr.h"
#include "tools/vokhost/exit_status.h"
#include "tools/vokhost/input_encoding.h"
#include "tools/vokhost/input_files.h"
#include "tools/vokhost/output_stream.h"
#include "tools/vokhost/text_place.h"
#include "tools/vokhost/whole_inputs.h"

namespace vokhost {
namespace {

constexpr size_t kReadSize = size_t{1} << 20;

// One input's conversion: the library's state, always strict, so that each
// replacement is seen and counted; where the input's bytes are; and the
// place of the UTF-8 side (the output when decoding, the input when
// encoding) for messages.
struct Converter {
  bool toUtf8 = true;
  bool replace = false;
  vok_decoder decoder{};
  vok_encoder encoder{};
  uint64_t offset = 0;  // of the piece being converted, in the input
  std::string tail;     // the input's last bytes before that piece
  TextPlace place;
  uint64_t replaced = 0;
  std::string first;  // the message of the first bytes that did not convert
};

// The largest piece whose output always fits the room the output stream
// reserves.
size_t MostPerPiece(bool toUtf8) {
  return toUtf8 ? kMostReserved / 3 - 1 : kMostReserved - 4;
}

// The bytes [at, at + length) of the input, from the piece or the tail
// before it.
std::string BadBytes(const Converter& c, std::string_view piece, uint64_t at,
                     uint32_t length) {
  std::string bytes;
  for (uint64_t i = at; i < at + length; ++i) {
    if (i >= c.offset && i - c.offset < piece.size())
      bytes.push_back(piece[static_cast<size_t>(i - c.offset)]);
    else if (i < c.offset && c.offset - i <= c.tail.size())
      bytes.push_back(
          c.tail[c.tail.size() - static_cast<size_t>(c.offset - i)]);
  }
  return bytes;
}

std::string WhatFailed(const vok_progress& step, const std::string& bytes) {
  const bool one = bytes.size() == 1;
  const std::string shown =
      (one ? "byte " : "bytes ") + hex::Encode(bytes, ' ');
  switch (step.bad_kind) {
    case VOK_BAD_TRUNCATED:
      return "the input ends inside a character (" + shown + ")";
    case VOK_BAD_UNASSIGNED:
      return shown + " are a code that no CP932 table assigns";
    case VOK_BAD_UTF8:
      return shown + (one ? " is" : " are") + " not UTF-8";
    case VOK_BAD_UNMAPPED:
      return "the character of " + shown + " has no CP932 code";
    default:
      return shown + (one ? " starts" : " start") + " no CP932 character";
  }
}

// Moves the place past what a call read (encoding) or wrote (decoding),
// and gives the place of the bytes that did not convert when it stopped
// at some.
TextPlace Advance(Converter* c, std::string_view piece, size_t done,
                  std::string_view written, const vok_progress& step,
                  bool stopped) {
  if (c->toUtf8) {
    AdvanceUtf8(&c->place, written);
    return c->place;
  }
  const std::string_view read = piece.substr(done, step.read);
  const uint64_t start = c->offset + done;
  if (!stopped) {
    AdvanceUtf8(&c->place, read);
    return c->place;
  }
  TextPlace where = c->place;
  if (step.bad_at < start) {
    // Bytes held from the piece before, counted with it.
    uint64_t held = 0;
    for (char byte : BadBytes(*c, piece, step.bad_at,
                              static_cast<uint32_t>(start - step.bad_at)))
      held += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    where.column -= std::min(where.column - 1, held);
    AdvanceUtf8(&c->place, read);
    return where;
  }
  const size_t before = static_cast<size_t>(step.bad_at - start);
  AdvanceUtf8(&c->place, read.substr(0, before));
  where = c->place;
  AdvanceUtf8(&c->place, read.substr(before));
  return where;
}

// Converts one piece (`last`: the input's end) to the output. False when
// a strict conversion stopped; c->first then says why.
bool ConvertPiece(Converter* c, std::string_view piece, bool last,
                  const std::string& name) {
  size_t done = 0;
  for (;;) {
    const std::string_view rest = piece.substr(done);
    char* out = ReserveOutput(kMostReserved);
    vok_progress step{};
    const int status = c->toUtf8
                           ? vok_decode(&c->decoder, rest.data(), rest.size(),
                                        last, out, kMostReserved, &step)
                           : vok_encode(&c->encoder, rest.data(), rest.size(),
                                        last, out, kMostReserved, &step);
    if (status < 0) {  // cannot be: the arguments are the program's own
      c->first = "vokhost: conv: the library refused the input";
      return false;
    }
    CommitOutput(step.written);
    const bool stopped = status == VOK_INVALID;
    const TextPlace where = Advance(
        c, piece, done, std::string_view(out, step.written), step, stopped);
    if (!stopped) return true;
    const std::string bytes = BadBytes(*c, piece, step.bad_at, step.bad_len);
    if (c->replaced++ == 0)
      c->first = "vokhost: conv: " + name + ", " + PlaceText(where) +
                 ", byte offset " + Grouped(step.bad_at) + ": " +
                 WhatFailed(step, bytes);
    if (!c->replace) return false;
    const std::string_view mark = c->toUtf8 ? "\xEF\xBF\xBD" : "?";
    WriteOutput(mark);
    if (c->toUtf8) AdvanceUtf8(&c->place, mark);
    done += step.read;
  }
}

// Converts one input; kExitOk, kExitFailureStatus when something did not
// convert, or kExitInputOutput when reading failed.
int ConvertInput(int fd, const std::string& name, const ConvOptions& conv,
                 bool quiet, char* buffer) {
  Converter c;
  c.toUtf8 = conv.direction == Direction::ToUtf8;
  c.replace = conv.replace;
  vok_decoder_init(&c.decoder, VOK_STRICT);
  vok_encoder_init(&c.encoder, VOK_STRICT);
  const size_t most = MostPerPiece(c.toUtf8);
  // The warning about the input's first block, once it is complete: at
  // its 64 KiB, at the end, or where a strict conversion stops reading.
  FirstBlock first;
  const auto note = [&](std::string_view more, bool atEnd) {
    if (!c.toUtf8 || quiet) return;
    const std::string_view other = TakeFirstBlock(&first, more, atEnd, false);
    if (!other.empty())
      WriteMessage("vokhost: " + name + " looks like " + std::string(other) +
                   ", not Shift_JIS" +
                   (other == "UTF-8" ? std::string(": it needs no conversion")
                                     : ": convert it with " +
                                           ConversionFrom(other, "UTF-8")) +
                   "\n");
  };
  for (;;) {
    const std::ptrdiff_t got = ReadInput(fd, buffer, kReadSize);
    if (got < 0) {
      WriteMessage("vokhost: conv: cannot read " + name + ": " +
                   std::strerror(errno) + "\n");
      return kExitInputOutput;
    }
    const std::string_view block(buffer, static_cast<size_t>(got));
    note(block, got == 0);
    size_t at = 0;
    do {
      const std::string_view piece = block.substr(at, most);
      const bool last = got == 0;
      if (!ConvertPiece(&c, piece, last, name)) {
        note({}, true);
        FlushOutput();
        WriteMessage(c.first + "\n");
        return kExitFailureStatus;
      }
      // The last three bytes, for the message about a character they
      // start: a held one may have come in several short reads.
      c.tail.append(piece.substr(piece.size() < 3 ? 0 : piece.size() - 3));
      if (c.tail.size() > 3) c.tail.erase(0, c.tail.size() - 3);
      c.offset += piece.size();
      at += piece.size();
    } while (at < block.size());
    if (got == 0) break;
    if (OutputFailed()) return kExitOk;  // the caller reports it
  }
  if (c.replaced == 0) return kExitOk;
  FlushOutput();
  WriteMessage(c.first + "; " + Grouped(c.replaced) +
               (c.replaced == 1 ? " place was" : " places were") +
               " replaced by " + (c.toUtf8 ? "U+FFFD" : "?") + "\n");
  return kExitFailureStatus;
}

}  // namespace

int RunConv(const VokhostOptions& options, const ConvOptions& conv) {
  const auto buffer = std::make_unique_for_overwrite<char[]>(kReadSize);
  return ForEachWholeInput(
      conv.files,
      [&](int fd, const std::string&, const std::string& name, int* worst) {
        const int status =
            ConvertInput(fd, name, conv, options.quiet, buffer.get());
        if (status != kExitOk && *worst == kExitOk) *worst = status;
        // A place that could not be converted ends the run unless replaced.
        return status != kExitFailureStatus || conv.replace;
      });
}

}  // namespace vokhost
