// The comparison mode of --mode as the library's flags: the plug-in reads
// the low 16 bits of a mode, and only mode 0 (the default) folds ASCII
// letters; vokhost sets the mode before every call, so a mode that lasts
// one call lasts for all.
#pragma once

#include <cstdint>
#include <optional>

#include "include/vokstr.h"

namespace vokhost {

inline unsigned LibraryFlags(std::optional<int32_t> mode) {
  const uint32_t bits = static_cast<uint32_t>(mode.value_or(0)) & 0xFFFFu;
  return bits == 0 ? VOK_FOLD_ASCII : 0u;
}

}  // namespace vokhost
