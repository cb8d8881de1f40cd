#include "capi/decode.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "capi/ascii_run.h"
#include "capi/conversion_step.h"
#include "capi/cp932_tables.h"
#include "sjis/debug_check.h"
#include "sjis/sjis_chars.h"

namespace {

constexpr uint32_t kLeadByte = 0xFFFF;  // kCp932Single's mark
constexpr uint32_t kReplacement = 0xFFFD;

// Writes c (a character of the tables from U+0080 up, below U+10000:
// ASCII goes by the runs, never one at a time) as UTF-8 if there is room;
// returns whether there was.
bool PutChar(ConversionCall* call, uint32_t c) {
  VOK_DCHECK(c >= 0x80 && c < 0x10000);
  const size_t length = c < 0x800 ? 2 : 3;
  if (call->cap - call->o < length) {
    call->status = VOK_OUTPUT_FULL;
    return false;
  }
  unsigned char* out = call->out + call->o;
  if (length == 2) {
    out[0] = static_cast<unsigned char>(0xC0 | c >> 6);
    out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else {
    out[0] = static_cast<unsigned char>(0xE0 | c >> 12);
    out[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  call->o += length;
  return true;
}

// A lead byte and what follows it (`trail`, or -1 at the end of the
// input): the character, or 0 with the kind and length of the bad bytes.
struct PairRead {
  uint32_t c;
  uint32_t bad_kind;
  uint32_t bad_len;
};

PairRead ReadPair(unsigned char lead, int trail) {
  if (trail < 0) return {0, VOK_BAD_TRUNCATED, 1};
  const auto t = static_cast<unsigned char>(trail);
  const uint32_t c = Cp932PairChar(lead, t);
  if (c != 0) return {c, 0, 0};
  return IsSjisTrail(t) ? PairRead{0, VOK_BAD_UNASSIGNED, 2}
                        : PairRead{0, VOK_BAD_BYTE, 1};
}

// The lead byte held from the last call, with the first byte of this
// one's input; returns whether the call goes on.
bool FinishHeld(vok_decoder* state, ConversionCall* call) {
  const PairRead r = ReadPair(state->held_, call->n > 0 ? call->in[0] : -1);
  uint32_t c = r.c;
  if (r.bad_kind != 0) {
    if (!MeetBad(call, call->base - 1, r.bad_len, r.bad_kind)) {
      state->held_n_ = 0;
      return false;
    }
    c = kReplacement;
  }
  if (!PutChar(call, c)) return false;
  state->held_n_ = 0;
  // A pair read its trail byte; bad bytes resume at the next one.
  call->i = r.bad_kind == 0 ? 1 : 0;
  return true;
}

// The common case: ASCII runs, and characters that decode with their
// trail byte in the input and 4 bytes of room, written without a branch
// on their length. Stops before anything else.
void DecodeCommon(ConversionCall* call) {
  const unsigned char* in = call->in;
  unsigned char* out = call->out;
  size_t i = call->i, o = call->o;
  const size_t n = call->n, cap = call->cap;
  while (i + 1 < n && cap - o >= 4) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      // An ASCII run between characters; its tail (less than a block) is
      // the caller's.
      const size_t run = CopyAsciiRun(in, i, n, out, o, cap);
      if (run == 0) break;
      i += run;
      o += run;
      continue;
    }
    uint32_t c = kCp932Single[b];
    size_t step = 1;
    if (c == kLeadByte) {
      c = Cp932PairChar(b, in[i + 1]);
      if (c == 0) break;
      step = 2;
    }
    const uint32_t three = (0xE0u | c >> 12) | (0x80u | (c >> 6 & 0x3F)) << 8 |
                           (0x80u | (c & 0x3F)) << 16;
    const uint32_t two = (0xC0u | c >> 6) | (0x80u | (c & 0x3F)) << 8;
    const bool wide = c >= 0x800;
    const uint32_t bytes = wide ? three : two;
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(out + o, &bytes, sizeof bytes);
    o += wide ? 3 : 2;
    i += step;
  }
  call->i = i;
  call->o = o;
}

// The characters from in[i] while they are not ASCII; returns whether the
// call goes on.
bool DecodeNonAscii(vok_decoder* state, ConversionCall* call) {
  const unsigned char* in = call->in;
  while (call->i < call->n && in[call->i] >= 0x80) {
    DecodeCommon(call);
    if (call->i == call->n || in[call->i] < 0x80) break;
    const size_t i = call->i;
    const unsigned char b = in[i];
    uint32_t c = kCp932Single[b];
    size_t step = 1;
    if (c == kLeadByte) {
      if (i + 1 == call->n && !call->last) {
        state->held_ = b;
        state->held_n_ = 1;
        call->i = i + 1;
        return false;
      }
      const PairRead r = ReadPair(b, i + 1 < call->n ? in[i + 1] : -1);
      c = r.c;
      step = 2;
      if (r.bad_kind != 0) {
        step = 1;
        if (!MeetBad(call, call->base + i, r.bad_len, r.bad_kind)) {
          call->i = i + 1;
          return false;
        }
        c = kReplacement;
      }
    }
    if (!PutChar(call, c)) return false;
    call->i = i + step;
  }
  return true;
}

}  // namespace

int DecodeCp932(vok_decoder* state, const unsigned char* in, size_t n,
                bool last, unsigned char* out, size_t cap,
                vok_progress* progress) {
  return RunConversion(state,
                       ConversionCall{in, n, out, cap, state->consumed_, last,
                                      (state->flags_ & VOK_REPLACE) != 0},
                       progress, FinishHeld, DecodeNonAscii);
}
