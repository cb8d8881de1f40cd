/*
 * Maps a status number, as vokhost reads it from vok_StrError, to its name; unlisted numbers share
 * one fallback text.
 */
#include "host/status_names.h"

namespace host {

std::string StatusName(int32_t status) {
  switch (status) {
    case 0:
      return "StrNoError";
    case 1:
      return "StrErrNoSource";
    case 2:
      return "StrErrNoSeparator";
    case 4:
      return "StrErrBadFieldNumber";
    case 8:
      return "StrErrNoOldString";
    case -108:
      return "StrErrNoMemory";
    default:
      return "unknown status";
  }
}

}  // namespace host
