// What the decoder and the encoder share: the outcome of one call as
// vok_progress reports it, and the state of the call while it runs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "capi/ascii_run.h"
#include "include/vokstr.h"

// A call in progress over in[0, n) into out[0, cap): `i` bytes read, `o`
// written so far; `base` is the stream offset of in[0].
struct ConversionCall {
  const unsigned char* in;
  size_t n;
  unsigned char* out;
  size_t cap;
  uint64_t base;
  bool last;
  bool replace;
  size_t i = 0;
  size_t o = 0;
  int status = VOK_OK;
  uint64_t bad_at = 0;
  uint32_t bad_len = 0;
  uint32_t bad_kind = 0;
};

// Records bad bytes at stream offset `at` under VOK_STRICT; returns whether
// the call goes on (VOK_REPLACE), the caller writing the replacement.
inline bool MeetBad(ConversionCall* call, uint64_t at, uint32_t len,
                    uint32_t kind) {
  if (call->replace) return true;
  call->status = VOK_INVALID;
  call->bad_at = at;
  call->bad_len = len;
  call->bad_kind = kind;
  return false;
}

inline vok_progress ProgressOf(const ConversionCall& call) {
  return vok_progress{call.i, call.o, call.bad_at, call.bad_len, call.bad_kind};
}

// A call of either direction: what the last call held, then ASCII runs
// copied as they are and the characters between them, each direction's
// own; `finish_held` and `non_ascii` return whether the call goes on.
template <typename State, typename FinishHeld, typename NonAscii>
int RunConversion(State* state, ConversionCall call, vok_progress* progress,
                  FinishHeld finish_held, NonAscii non_ascii) {
  const unsigned char* in = call.in;
  unsigned char* out = call.out;
  bool going = true;
  if (state->held_n_ != 0 && (call.n > 0 || call.last))
    going = finish_held(state, &call);
  while (going && call.i < call.n) {
    const size_t run = CopyAsciiRun(in, call.i, call.n, out, call.o, call.cap);
    call.i += run;
    call.o += run;
    // Bytes the whole blocks left, one at a time.
    while (call.i < call.n && in[call.i] < 0x80 && call.o < call.cap)
      out[call.o++] = in[call.i++];
    if (call.i < call.n && in[call.i] < 0x80) {
      call.status = VOK_OUTPUT_FULL;
      break;
    }
    going = non_ascii(state, &call);
  }
  // A last call that ends well leaves the state fresh.
  state->consumed_ =
      call.last && call.status == VOK_OK ? 0 : call.base + call.i;
  *progress = ProgressOf(call);
  return call.status;
}
