// How a fuzz input is cut into the arguments of the text operations.
//
// Input layout (bytes):
//   0      mode byte: bits 0-2 pick the mode value (kModes), bit 3 sets the
//          mode once for a chain of calls instead of before every call,
//          bits 4, 5, 6 pass a null handle for the source, the separator
//          (old string) and the new string; with bit 7 those arguments are
//          records that hold no text instead: a null buffer, or a negative
//          length
//   1      field number: read as a signed byte; 0x7F is INT32_MAX and
//          0x80 is INT32_MIN
//   2      bits 0-6: separator length (cut to what is left); bit 7: the
//          extension byte follows the header
//   3      new string length (cut to what is left)
//   (4     extension byte: bits 0-2, k: the k-th build of the chained
//          calls fails (0: none); bit 3: it gives a string one byte longer
//          instead of null; bit 4: the source is written in pieces)
//   ...    the separator bytes, then the new string bytes, then the source
//          (everything that is left)
// Shorter inputs read the missing header bytes as 0.
//
// A source in pieces is a run of [r][l][l bytes]: the l bytes (cut to
// what is left) repeated Repeats(r) times, from once to 7,200 times, up to
// kMaxPiecedSource bytes in all. So short inputs make texts with thousands
// of occurrences, lead runs across many blocks and results past every
// threshold of the scan and the replacement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Mode values handed to vok_StrCheckType: 0, the one-shot 1, the sticky 2
// and -1, and values whose low 16 bits select 0, 1, 2 and -32768.
inline constexpr int32_t kModes[8] = {0, 1, 2, -1, 65536, 65537, 131074, 32768};

// The longest source that pieces make.
inline constexpr size_t kMaxPiecedSource = 16384;

// How often a piece with repeat byte r is written: r + 1 up to 32, then
// in steps of 32.
inline size_t Repeats(uint8_t r) {
  return r < 32 ? size_t{r} + 1 : (size_t{r} - 30) * 32;
}

struct Input {
  int32_t mode = 0;  // the argument of vok_StrCheckType
  bool chain = false;
  int failBuild = 0;        // the chain's build that fails, from 1; 0 for none
  bool failLonger = false;  // it gives a longer string instead of null
  bool pieces = false;      // the source was written in pieces
  bool nullSource = false, nullSeparator = false, nullNew = false;
  bool emptyRecords = false;  // records without text instead of null
  int32_t fieldNumber = 0;
  std::string source, separator, with;  // the texts as the model sees them
};

inline Input Decode(const uint8_t* data, size_t size) {
  uint8_t h[4] = {0, 0, 0, 0};
  size_t at = 0;
  for (; at < 4 && at < size; ++at) h[at] = data[at];
  Input in;
  in.mode = kModes[h[0] & 7];
  in.chain = (h[0] & 0x08) != 0;
  in.nullSource = (h[0] & 0x10) != 0;
  in.nullSeparator = (h[0] & 0x20) != 0;
  in.nullNew = (h[0] & 0x40) != 0;
  in.emptyRecords = (h[0] & 0x80) != 0;
  const auto f = static_cast<int8_t>(h[1]);
  in.fieldNumber = f == 127 ? INT32_MAX : f == -128 ? INT32_MIN : f;
  const char* rest = reinterpret_cast<const char*>(data) + at;
  size_t left = size - at;
  if ((h[2] & 0x80) != 0 && left > 0) {
    const auto e = static_cast<uint8_t>(*rest++);
    --left;
    in.failBuild = e & 7;
    in.failLonger = (e & 0x08) != 0;
    in.pieces = (e & 0x10) != 0;
  }
  const size_t sepBytes = h[2] & 0x7Fu;
  const size_t sepLength = sepBytes < left ? sepBytes : left;
  std::string separator(rest, sepLength);
  rest += sepLength;
  left -= sepLength;
  const size_t newLength = h[3] < left ? h[3] : left;
  std::string with(rest, newLength);
  rest += newLength;
  left -= newLength;
  std::string source;
  if (!in.pieces) {
    source.assign(rest, left);
  } else {
    while (left >= 2 && source.size() < kMaxPiecedSource) {
      const size_t times = Repeats(static_cast<uint8_t>(rest[0]));
      const size_t length = static_cast<uint8_t>(rest[1]) < left - 2
                                ? static_cast<uint8_t>(rest[1])
                                : left - 2;
      const std::string piece(rest + 2, length);
      rest += 2 + length;
      left -= 2 + length;
      for (size_t i = 0; i < times && source.size() < kMaxPiecedSource; ++i)
        source += piece;
    }
    if (source.size() > kMaxPiecedSource) source.resize(kMaxPiecedSource);
  }
  in.source = in.nullSource ? std::string() : source;
  in.separator = in.nullSeparator ? std::string() : separator;
  in.with = in.nullNew ? std::string() : with;
  return in;
}

// The comparison mode that vok_StrCheckType(mode) stores.
inline int16_t StoredMode(int32_t mode) {
  return static_cast<int16_t>(static_cast<uint16_t>(mode & 0xFFFF));
}

// The mode after a text operation that started under `mode`.
inline int16_t ModeAfter(int16_t mode) { return mode == 1 ? 0 : mode; }

}  // namespace fuzz
