// The conversion functions of include/vokstr.h: their arguments checked
// and handed to the decoder, the encoder and the inspection.
#include "include/vokstr.h"

extern "C" {

int vok_decoder_init(vok_decoder* state, unsigned flags) {
  if (state == nullptr || (flags & ~VOK_REPLACE) != 0) return VOK_ERR_ARGUMENT;
  *state = vok_decoder{0, flags, 0, 0, 0, 0};
  return VOK_OK;
}

int vok_encoder_init(vok_encoder* state, unsigned flags) {
  if (state == nullptr || (flags & ~VOK_REPLACE) != 0) return VOK_ERR_ARGUMENT;
  *state = vok_encoder{0, flags, {0, 0, 0}, 0};
  return VOK_OK;
}

int vok_decode(vok_decoder*, const void*, size_t, int, void*, size_t,
               vok_progress*) {
  return VOK_ERR_ARGUMENT;  // not built yet
}

int vok_encode(vok_encoder*, const void*, size_t, int, void*, size_t,
               vok_progress*) {
  return VOK_ERR_ARGUMENT;  // not built yet
}

int vok_inspect(const void*, size_t, vok_inspection*) {
  return VOK_ERR_ARGUMENT;  // not built yet
}

}  // extern "C"
