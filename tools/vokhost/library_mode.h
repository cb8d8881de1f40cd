// The comparison mode of --mode as the library's flags, by the plug-in's
// own rule; vokhost sets the mode before every call, so a mode that lasts
// one call lasts for all.
#pragma once

#include <cstdint>
#include <optional>

#include "include/vokstr.h"
#include "plugin/mode_rule.h"

namespace vokhost {

inline unsigned LibraryFlags(std::optional<int32_t> mode) {
  return ModeFolds(StoredMode(mode.value_or(0))) ? VOK_FOLD_ASCII : 0u;
}

}  // namespace vokhost
