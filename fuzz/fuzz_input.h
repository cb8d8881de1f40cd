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
//   2      separator length (cut to what is left)
//   3      new string length (cut to what is left)
//   4...   the separator bytes, then the new string bytes, then the source
//          (everything that is left)
// Shorter inputs read the missing header bytes as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Mode values handed to vok_StrCheckType: 0, the one-shot 1, the sticky 2
// and -1, and values whose low 16 bits select 0, 1, 2 and -32768.
inline constexpr int32_t kModes[8] = {0, 1, 2, -1, 65536, 65537, 131074, 32768};

struct Input {
  int32_t mode = 0;  // the argument of vok_StrCheckType
  bool chain = false;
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
  const size_t sepLength = h[2] < left ? h[2] : left;
  std::string separator(rest, sepLength);
  rest += sepLength;
  left -= sepLength;
  const size_t newLength = h[3] < left ? h[3] : left;
  std::string with(rest, newLength);
  rest += newLength;
  left -= newLength;
  std::string source(rest, left);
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
