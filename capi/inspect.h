// What a CP932 text holds, as vok_inspect reports it.
#pragma once

#include <cstddef>

#include "include/vokstr.h"

vok_inspection InspectCp932(const unsigned char* text, size_t n);
