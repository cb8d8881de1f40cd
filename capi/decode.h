// CP932 to UTF-8, streaming, as vok_decode says.
#pragma once

#include <cstddef>

#include "include/vokstr.h"

// vok_decode with its arguments checked.
int DecodeCp932(vok_decoder* state, const unsigned char* in, size_t n,
                bool last, unsigned char* out, size_t cap,
                vok_progress* progress);
