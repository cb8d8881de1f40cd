#include "ops/output_buffer.h"
#include "ops/result_string.h"
#include "plugin/host_services.h"
#include "plugin/methods.h"
#include "sjis/separator_scan.h"

namespace {

// What one replacement works on.
struct Replacement {
  SepKind kind;
  const unsigned char* text;  // the source, n bytes
  uint32_t n;
  const unsigned char* P;  // the old string, L bytes (L >= 1)
  uint32_t L;
  const unsigned char* with;  // the new string
  uint32_t withLength;
};

HostString OutOfMemory() {
  gStrState.status = StrErrNoMemory;
  return nullptr;
}

// Copies the source into `out` with the occurrence at `first` and every
// further one that `scan` yields replaced; the occurrences come in batches,
// so the scan runs a block at a time. False when the output would pass its
// limit. The scan is stopped on every path.
bool CopyReplacing(const Replacement& r, SeparatorScan* scan, uint32_t first,
                   OutputBuffer* out) {
  bool fits = AppendToOutput(out, r.text, first) &&
              AppendToOutput(out, r.with, r.withLength);
  uint32_t copyStart = first + r.L;
  uint32_t hits[256];
  while (fits) {
    const uint32_t got = NextOccurrences(scan, hits, 256);
    if (got == 0) break;
    for (uint32_t i = 0; i < got && fits; ++i) {
      fits = AppendToOutput(out, r.text + copyStart, hits[i] - copyStart) &&
             AppendToOutput(out, r.with, r.withLength);
      copyStart = hits[i] + r.L;
    }
  }
  StopSeparatorScan(scan);
  return fits && AppendToOutput(out, r.text + copyStart, r.n - copyStart);
}

// The source with the first accepted occurrence, at `hit`, replaced.
bool CopyReplacingOne(const Replacement& r, uint32_t hit, OutputBuffer* out) {
  const uint32_t after = hit + r.L;
  return AppendToOutput(out, r.text, hit) &&
         AppendToOutput(out, r.with, r.withLength) &&
         AppendToOutput(out, r.text + after, r.n - after);
}

// The source with every accepted occurrence of the old string (the first
// only, in first-only mode) replaced. With no accepted occurrence it is the
// host's copy of the source, and no output buffer is obtained. A new string
// that is longer is counted first, so that the output is requested once,
// at its exact size, or refused when the result would pass the longest
// host string. Null on failure, with the status set and every block
// released.
HostString ReplaceOccurrences(const Replacement& r) {
  const bool firstOnly = gStrState.firstOnly != 0;
  const bool longer = r.withLength > r.L;
  SeparatorScan scan;
  if (!StartSeparatorScan(&scan, r.kind, r.text, r.n, r.P, r.L))
    return OutOfMemory();
  uint32_t first;
  if (!NextOccurrence(&scan, &first)) return BuildResultString(r.text, r.n);

  uint64_t length = r.n;  // not longer: the result never passes the source
  if (firstOnly || longer) {
    const uint64_t made = firstOnly ? 1 : 1 + CountOccurrences(&scan);
    StopSeparatorScan(&scan);
    if (longer) length += made * (r.withLength - r.L);
    if (length > kMaxResultLength) return OutOfMemory();
  }

  OutputBuffer out;
  if (!ObtainOutputBuffer(&out, static_cast<uint32_t>(length))) {
    StopSeparatorScan(&scan);
    return OutOfMemory();
  }
  bool copied;
  if (firstOnly) {
    copied = CopyReplacingOne(r, first, &out);
  } else if (!longer) {
    copied = CopyReplacing(r, &scan, first, &out);  // the same scan goes on
  } else {
    // The count has ended the first scan: a second one copies, and finds
    // the first occurrence again before it.
    copied = StartSeparatorScan(&scan, r.kind, r.text, r.n, r.P, r.L) &&
             NextOccurrence(&scan, &first) &&
             CopyReplacing(r, &scan, first, &out);
  }
  if (!copied) {
    ReleaseOutputBuffer(&out);
    return OutOfMemory();
  }
  HostString result = BuildResultString(out.data, out.written);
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
    gStrState.status = StrErrNoOldString;
    result = BuildResultString(text, n);
  } else {
    const SepKind kind = ClassifySeparator(P, L, gStrState.checkType);
    result =
        ReplaceOccurrences(Replacement{kind, text, n, P, L, with, withLength});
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
