#include "ops/result_string.h"
#include "plugin/host_services.h"
#include "plugin/methods.h"
#include "sjis/separator_scan.h"

extern "C" VOK_CDECL HostString vok_NthField(HostString source,
                                             HostString separator,
                                             int32_t fieldNumber) {
  const unsigned char* text = HostStringBytes(source);
  const unsigned char* sep = HostStringBytes(separator);
  const uint32_t n = HostStringLength(source);
  const uint32_t L = HostStringLength(separator);
  BeginTextCall();
  LockString(source);
  LockString(separator);

  // The field handed to the host: a start inside the source and a length.
  const unsigned char* fieldStart = text;
  uint32_t fieldLength = 0;

  if (fieldNumber < 1) {
    gStrState.status = StrErrBadFieldNumber;
  } else if (n == 0) {
    gStrState.status = StrErrNoSource;
  } else if (L == 0) {
    gStrState.status = StrErrNoSeparator;
  } else {
    const SepKind kind = ClassifySeparator(sep, L, gStrState.checkType);
    SeparatorScan scan;
    if (!StartSeparatorScan(&scan, kind, text, n, sep, L)) {
      gStrState.status = StrErrNoMemory;
    } else {
      // Stop at the requested occurrence: the rest is never searched.
      const auto wanted = static_cast<uint64_t>(fieldNumber);
      uint32_t last = 0;
      uint32_t beforeLast = 0;
      const uint64_t found =
          FindNthOccurrence(&scan, wanted, &last, &beforeLast);
      StopSeparatorScan(&scan);
      if (found == wanted) {
        const uint32_t start = wanted >= 2 ? beforeLast + L : 0;
        fieldStart = text + start;
        fieldLength = last - start;
      } else if (found + 1 == wanted) {
        const uint32_t start = found >= 1 ? last + L : 0;
        fieldStart = text + start;
        fieldLength = n - start;
      } else {
        fieldStart = nullptr;  // fewer fields than asked for
      }
    }
  }

  // Built while both strings are still held, since the field lies inside
  // the source.
  HostString result = BuildResultString(fieldStart, fieldLength);
  UnlockString(source);
  UnlockString(separator);
  EndTextCall();
  return result;
}
