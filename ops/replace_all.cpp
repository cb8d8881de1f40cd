#include <cstring>

#include "ops/output_buffer.h"
#include "plugin/host_services.h"
#include "plugin/methods.h"
#include "sjis/separator_scan.h"

namespace {

void Append(OutputBuffer* out, const unsigned char* bytes, uint64_t count) {
  if (count == 0) return;
  std::memcpy(out->data + out->written, bytes, static_cast<size_t>(count));
  out->written += count;
}

// Copies the source with every accepted occurrence of the old string (the
// first only, in first-only mode) replaced by the new one. Null on failure,
// with the status set and every block released.
HostString ReplaceThroughBuffer(SepKind kind, const unsigned char* text,
                                uint32_t n, const unsigned char* P, uint32_t L,
                                const unsigned char* with,
                                uint32_t withLength) {
  const bool firstOnly = gStrState.firstOnly != 0;
  OutputBuffer out;
  if (!ObtainOutputBuffer(&out, n, L, withLength, firstOnly)) {
    gStrState.status = StrErrNoMemory;
    return nullptr;
  }
  uint64_t allowance = out.grows ? out.perStep : kMaxResultLength;
  if (firstOnly) allowance = 1;

  SeparatorScan scan;
  if (!StartSeparatorScan(&scan, kind, text, n, P, L)) {
    ReleaseOutputBuffer(&out);
    gStrState.status = StrErrNoMemory;
    return nullptr;
  }
  uint32_t copyStart = 0;
  uint64_t made = 0;
  bool failed = false;
  bool stopped = false;
  // The occurrences come in batches, so the scan runs a block at a time.
  uint32_t hits[256];
  const uint32_t batch = firstOnly ? 1 : 256;
  while (!stopped) {
    const uint32_t got = NextOccurrences(&scan, hits, batch);
    if (got == 0) break;
    for (uint32_t i = 0; i < got && !stopped; ++i) {
      const uint32_t hit = hits[i];
      if (allowance == 0) {  // no room left below the longest host string
        failed = stopped = true;
        break;
      }
      Append(&out, text + copyStart, hit - copyStart);
      Append(&out, with, withLength);
      copyStart = hit + L;
      ++made;
      if (--allowance == 0) {
        if (firstOnly) {
          stopped = true;
        } else if (out.grows) {
          // Grown right after the K-th replacement, before the next one.
          if (!GrowOutputBuffer(&out, n, made)) {
            failed = stopped = true;
          } else {
            allowance = out.perStep;
          }
        }
      }
    }
  }
  StopSeparatorScan(&scan);
  if (failed) {
    ReleaseOutputBuffer(&out);
    gStrState.status = StrErrNoMemory;
    return nullptr;
  }
  Append(&out, text + copyStart, n - copyStart);

  const uint32_t length = static_cast<uint32_t>(out.written);
  HostString result = BuildString(out.data, length);
  if (HostStringLength(result) != length) gStrState.status = StrErrNoMemory;
  ReleaseOutputBuffer(&out);
  return result;
}

}  // namespace

extern "C" VOK_CDECL HostString vok_ReplaceAll(HostString sourceString,
                                               HostString oldString,
                                               HostString newString) {
  BeginTextCall();
  LockString(sourceString);
  LockString(oldString);
  LockString(newString);
  const unsigned char* text = HostStringBytes(sourceString);
  const unsigned char* P = HostStringBytes(oldString);
  const unsigned char* with = HostStringBytes(newString);
  const uint32_t n = HostStringLength(sourceString);
  const uint32_t L = HostStringLength(oldString);
  const uint32_t withLength = HostStringLength(newString);
  HostString result = nullptr;

  if (n == 0) {
    gStrState.status = StrErrNoSource;
  } else if (L == 0) {
    result = BuildString(text, n);
    gStrState.status = StrErrNoOldString;
  } else {
    const SepKind kind = ClassifySeparator(P, L, gStrState.checkType);
    bool occurs = true;
    if (!KindFolds(kind)) {
      // An exact old string that occurs nowhere, not even across a
      // character boundary, costs one search and no heap request.
      SeparatorScan probe;
      StartSeparatorScan(&probe, SepPlain, text, n, P, L);
      uint32_t at;
      occurs = NextOccurrences(&probe, &at, 1) != 0;
    }
    result = occurs
                 ? ReplaceThroughBuffer(kind, text, n, P, L, with, withLength)
                 : BuildString(text, n);
  }

  UnlockString(sourceString);
  UnlockString(oldString);
  UnlockString(newString);
  EndTextCall();
  return result;
}

extern "C" VOK_CDECL HostString vok_Replace(HostString sourceString,
                                            HostString oldString,
                                            HostString newString) {
  gStrState.firstOnly = 1;
  HostString result = vok_ReplaceAll(sourceString, oldString, newString);
  gStrState.firstOnly = 0;
  return result;
}
