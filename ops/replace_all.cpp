#include "ops/output_buffer.h"
#include "ops/result_string.h"
#include "plugin/host_services.h"
#include "plugin/methods.h"
#include "sjis/find_candidate.h"
#include "sjis/separator_scan.h"
#include "sjis/skip_table.h"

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
  bool tableFilled;  // SkipTable already built for an exact kind
};

HostString OutOfMemory() {
  gStrState.status = StrErrNoMemory;
  return nullptr;
}

// Copies the source into `out` with the occurrence at `hit` and every
// further one that `scan` yields replaced. False when the output would
// pass its limit; the scan is then stopped.
bool CopyReplacing(const Replacement& r, SeparatorScan* scan, uint32_t hit,
                   OutputBuffer* out) {
  uint32_t copyStart = 0;
  do {
    if (!AppendToOutput(out, r.text + copyStart, hit - copyStart) ||
        !AppendToOutput(out, r.with, r.withLength)) {
      StopSeparatorScan(scan);
      return false;
    }
    copyStart = hit + r.L;
  } while (NextOccurrence(scan, &hit));
  return AppendToOutput(out, r.text + copyStart, r.n - copyStart);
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
  if (!StartSeparatorScan(&scan, r.kind, r.text, r.n, r.P, r.L, r.tableFilled))
    return OutOfMemory();
  uint32_t first;
  if (!NextOccurrence(&scan, &first)) return BuildResultString(r.text, r.n);

  uint64_t length = r.n;  // not longer: the result never passes the source
  if (longer) {
    uint64_t made = 1;
    if (firstOnly) {
      StopSeparatorScan(&scan);
    } else {
      uint32_t hit;
      while (NextOccurrence(&scan, &hit)) ++made;
    }
    length += made * (r.withLength - r.L);
    if (length > kMaxResultLength) return OutOfMemory();
  } else if (firstOnly) {
    StopSeparatorScan(&scan);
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
  } else if (!StartSeparatorScan(&scan, r.kind, r.text, r.n, r.P, r.L, true)) {
    copied = false;
  } else {
    // The count has ended the first scan: a second one copies.
    uint32_t hit;
    copied = NextOccurrence(&scan, &hit) && CopyReplacing(r, &scan, hit, &out);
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
    bool occurs = true;
    if (!KindFolds(kind)) {
      // An exact old string that occurs nowhere costs one search and no
      // heap request.
      BuildSkipTable(oldString);
      CandidateNeedle needle;
      PrepareNeedle(&needle, P, L, false);
      CandidateRest rest;
      occurs = ActiveSearchFunction()(&needle, text, n, 0, &rest) != n;
    }
    result = occurs
                 ? ReplaceOccurrences(Replacement{kind, text, n, P, L, with,
                                                  withLength, !KindFolds(kind)})
                 : BuildResultString(text, n);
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
