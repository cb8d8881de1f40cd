// The conversion functions of include/vokstr.h: their arguments checked
// and handed to the decoder, the encoder and the inspection.
#include "capi/decode.h"
#include "capi/encode.h"
#include "capi/inspect.h"
#include "capi/span_args.h"
#include "include/vokstr.h"

namespace {

// Decoding and encoding both make these checks before the state or the progress is touched, so a
// refused call leaves both as they were.
bool CallOk(const void* state, const void* in, size_t in_len, void* out,
            size_t out_cap, const vok_progress* progress) {
  return state != nullptr && progress != nullptr && SpanOk(in, in_len) &&
         SpanOk(out, out_cap);
}

}  // namespace

extern "C" {

int vok_decoder_init(vok_decoder* state, unsigned flags) {
  // Masking off VOK_REPLACE leaves the bits with no meaning here; if one is set the call is
  // refused and the state stays unwritten, while flags of 0 pass.
  if (state == nullptr || (flags & ~VOK_REPLACE) != 0) return VOK_ERR_ARGUMENT;
  *state = vok_decoder{0, flags, 0, 0, 0, 0};
  return VOK_OK;
}

int vok_encoder_init(vok_encoder* state, unsigned flags) {
  if (state == nullptr || (flags & ~VOK_REPLACE) != 0) return VOK_ERR_ARGUMENT;
  *state = vok_encoder{0, flags, {0, 0, 0}, 0};
  return VOK_OK;
}

int vok_decode(vok_decoder* state, const void* in, size_t in_len, int last,
               void* out, size_t out_cap, vok_progress* progress) {
  if (!CallOk(state, in, in_len, out, out_cap, progress))
    return VOK_ERR_ARGUMENT;
  // A null out has no room, and nothing is written to it.
  return DecodeCp932(state, Bytes(in), in_len, last != 0,
                     static_cast<unsigned char*>(out), out_cap, progress);
}

int vok_encode(vok_encoder* state, const void* in, size_t in_len, int last,
               void* out, size_t out_cap, vok_progress* progress) {
  if (!CallOk(state, in, in_len, out, out_cap, progress))
    return VOK_ERR_ARGUMENT;
  // Any non-zero `last` marks the end of the text, so callers need not pass exactly 1.
  return EncodeCp932(state, Bytes(in), in_len, last != 0,
                     static_cast<unsigned char*>(out), out_cap, progress);
}

int vok_inspect(const void* text, size_t text_len, vok_inspection* report) {
  // The report is assigned only after both arguments pass, so a refused call leaves the caller's
  // old report whole.
  if (!SpanOk(text, text_len) || report == nullptr) return VOK_ERR_ARGUMENT;
  *report = InspectCp932(Bytes(text), text_len);
  return VOK_OK;
}

}  // extern "C"
