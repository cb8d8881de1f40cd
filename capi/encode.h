// UTF-8 to CP932, streaming, as vok_encode says.
#pragma once

#include <cstddef>

#include "include/vokstr.h"

// vok_encode with its arguments checked.
int EncodeCp932(vok_encoder* state, const unsigned char* in, size_t n,
                bool last, unsigned char* out, size_t cap,
                vok_progress* progress);
