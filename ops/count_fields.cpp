#include "plugin/host_services.h"
#include "plugin/methods.h"
#include "sjis/separator_scan.h"

extern "C" VOK_CDECL int32_t vok_CountFields(HostString source,
                                             HostString separator) {
  const unsigned char* text = HostStringBytes(source);
  const unsigned char* sep = HostStringBytes(separator);
  const uint32_t n = HostStringLength(source);
  const uint32_t L = HostStringLength(separator);
  uint32_t count = 0;
  BeginTextCall();
  LockString(source);
  LockString(separator);

  if (n == 0) {
    gStrState.status = StrErrNoSource;
  } else if (L == 0) {
    gStrState.status = StrErrNoSeparator;
    count = 1;
  } else {
    const SepKind kind = ClassifySeparator(sep, L, gStrState.checkType);
    SeparatorScan scan;
    if (!StartSeparatorScan(&scan, kind, text, n, sep, L)) {
      gStrState.status = StrErrNoMemory;
    } else {
      count = 1 + static_cast<uint32_t>(CountOccurrences(&scan));
      StopSeparatorScan(&scan);
    }
  }

  UnlockString(source);
  UnlockString(separator);
  EndTextCall();
  return static_cast<int32_t>(count);
}
