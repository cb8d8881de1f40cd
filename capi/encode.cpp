#include "capi/encode.h"

#include <algorithm>
#include <cstring>

#include "capi/ascii_run.h"
#include "capi/conversion_step.h"
#include "capi/cp932_tables.h"
#include "capi/utf8_read.h"

namespace {

// The code for what ReadUtf8 read (kind 0), 0 for none.
uint32_t CodeOf(uint32_t c) { return c <= 0xFFFF ? Cp932Code(c) : 0; }

// Writes one code (one byte below 0x100) if there is room.
bool PutCode(ConversionCall* call, uint32_t code) {
  const size_t length = code < 0x100 ? 1 : 2;
  if (call->cap - call->o < length) {
    call->status = VOK_OUTPUT_FULL;
    return false;
  }
  if (length == 2) call->out[call->o++] = static_cast<unsigned char>(code >> 8);
  call->out[call->o++] = static_cast<unsigned char>(code);
  return true;
}

// The code for a read at stream offset `at`, '?' for bad bytes under
// VOK_REPLACE; returns false where the call stops.
bool Put(ConversionCall* call, const Utf8Read& r, uint64_t at) {
  uint32_t code = r.kind == 0 ? CodeOf(r.c) : 0;
  if (code == 0) {
    if (!MeetBad(call, at, r.len, r.kind == 0 ? VOK_BAD_UNMAPPED : r.kind))
      return false;
    code = '?';
  }
  return PutCode(call, code);
}

// The sequence the last call held, completed from this call's input;
// returns whether the call goes on.
bool FinishHeld(vok_encoder* state, ConversionCall* call) {
  const size_t held = state->held_n_;
  unsigned char bytes[4];
  std::memcpy(bytes, state->held_, held);
  const size_t taken = std::min(call->n, sizeof bytes - held);
  std::memcpy(bytes + held, call->in, taken);
  const Utf8Read r = ReadUtf8(bytes, held + taken);
  if (r.kind == VOK_BAD_TRUNCATED && !call->last) {
    // Still cut: all of this input joins what is held.
    std::memcpy(state->held_, bytes, held + taken);
    state->held_n_ = static_cast<uint8_t>(held + taken);
    call->i = taken;
    return false;
  }
  // The bad bytes or the character hold every byte held.
  const size_t read = r.len - held;
  if (!Put(call, r, call->base - held)) {
    if (call->status == VOK_INVALID) {
      state->held_n_ = 0;
      call->i = read;
    }
    return false;
  }
  state->held_n_ = 0;
  call->i = read;
  return true;
}

// The common case: ASCII runs, and characters of two or three bytes that
// CP932 holds, with 2 bytes of room. Stops before anything else.
void EncodeCommon(ConversionCall* call) {
  const unsigned char* in = call->in;
  unsigned char* out = call->out;
  size_t i = call->i, o = call->o;
  const size_t n = call->n, cap = call->cap;
  while (i + 2 < n && cap - o >= 2) {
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
    const Utf8Read r = ReadUtf8(in + i, n - i);
    const uint32_t code = r.kind == 0 ? CodeOf(r.c) : 0;
    if (code == 0) break;
    if (code >= 0x100) out[o++] = static_cast<unsigned char>(code >> 8);
    out[o++] = static_cast<unsigned char>(code);
    i += r.len;
  }
  call->i = i;
  call->o = o;
}

// The characters from in[i] while they are not ASCII; returns whether the
// call goes on.
bool EncodeNonAscii(vok_encoder* state, ConversionCall* call) {
  const unsigned char* in = call->in;
  while (call->i < call->n && in[call->i] >= 0x80) {
    EncodeCommon(call);
    if (call->i == call->n || in[call->i] < 0x80) break;
    const size_t i = call->i;
    const Utf8Read r = ReadUtf8(in + i, call->n - i);
    if (r.kind == VOK_BAD_TRUNCATED && !call->last) {
      std::memcpy(state->held_, in + i, r.len);
      state->held_n_ = static_cast<uint8_t>(r.len);
      call->i = i + r.len;
      return false;
    }
    if (!Put(call, r, call->base + i)) {
      if (call->status == VOK_INVALID) call->i = i + r.len;
      return false;
    }
    call->i = i + r.len;
  }
  return true;
}

}  // namespace

int EncodeCp932(vok_encoder* state, const unsigned char* in, size_t n,
                bool last, unsigned char* out, size_t cap,
                vok_progress* progress) {
  return RunConversion(state,
                       ConversionCall{in, n, out, cap, state->consumed_, last,
                                      (state->flags_ & VOK_REPLACE) != 0},
                       progress, FinishHeld, EncodeNonAscii);
}
