// CRC-32 (the zlib polynomial), so that the suite and the Python peers can
// compare large results by a short value.
#pragma once

#include <cstdint>
#include <string_view>

namespace bench {

uint32_t Crc32(std::string_view bytes);

}  // namespace bench
