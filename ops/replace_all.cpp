#include "ops/replace_all.h"

#include "ops/scan_start.h"
#include "ops/status.h"

namespace {

// What one replacement works on.
struct Replacement {
  TextSpan source;  // n bytes
  TextSpan old;     // L bytes (L >= 1)
  TextSpan with;
  int16_t checkType;
};

Replaced Nothing(int16_t status) {
  return Replaced{false, {nullptr, 0}, {nullptr, 0, 0}, status};
}

Replaced Source(TextSpan source, int16_t status) {
  return Replaced{true, source, {nullptr, 0, 0}, status};
}

// Copies the source into `out` with the occurrence at `first` and every
// further one that `scan` yields replaced; the occurrences come in batches,
// so the scan runs a block at a time. False when the output would pass its
// limit. The scan is stopped on every path.
bool CopyReplacing(const Replacement& r, SeparatorScan* scan, uint32_t first,
                   OutputBuffer* out) {
  const unsigned char* text = r.source.bytes;
  bool fits = AppendToOutput(out, text, first) &&
              AppendToOutput(out, r.with.bytes, r.with.length);
  uint32_t copyStart = first + r.old.length;
  uint32_t hits[256];
  while (fits) {
    const uint32_t got = NextOccurrences(scan, hits, 256);
    if (got == 0) break;
    for (uint32_t i = 0; i < got && fits; ++i) {
      fits = AppendToOutput(out, text + copyStart, hits[i] - copyStart) &&
             AppendToOutput(out, r.with.bytes, r.with.length);
      copyStart = hits[i] + r.old.length;
    }
  }
  StopSeparatorScan(scan);
  return fits &&
         AppendToOutput(out, text + copyStart, r.source.length - copyStart);
}

// The source with the first accepted occurrence, at `hit`, replaced.
bool CopyReplacingOne(const Replacement& r, uint32_t hit, OutputBuffer* out) {
  const uint32_t after = hit + r.old.length;
  return AppendToOutput(out, r.source.bytes, hit) &&
         AppendToOutput(out, r.with.bytes, r.with.length) &&
         AppendToOutput(out, r.source.bytes + after, r.source.length - after);
}

// With no accepted occurrence the result is the source, and no output
// buffer is obtained. A new string that is longer is counted first, so that
// the output is requested once, at its exact size, or refused when the
// result would pass the longest host string.
Replaced Replace(const Replacement& r, bool firstOnly) {
  const bool longer = r.with.length > r.old.length;
  SeparatorScan scan;
  if (!StartScanOf(&scan, r.source, r.old, r.checkType))
    return Nothing(StrErrNoMemory);
  uint32_t first;
  if (!NextOccurrence(&scan, &first)) return Source(r.source, StrNoError);

  uint64_t length = r.source.length;  // not longer: never past the source
  if (firstOnly || longer) {
    const uint64_t made = firstOnly ? 1 : 1 + CountOccurrences(&scan);
    StopSeparatorScan(&scan);
    if (longer) length += made * (r.with.length - r.old.length);
    if (length > kMaxResultLength) return Nothing(StrErrNoMemory);
  }

  Replaced result = Nothing(StrNoError);
  OutputBuffer* out = &result.output;
  if (!ObtainOutputBuffer(out, static_cast<uint32_t>(length))) {
    StopSeparatorScan(&scan);
    return Nothing(StrErrNoMemory);
  }
  bool copied;
  if (firstOnly) {
    copied = CopyReplacingOne(r, first, out);
  } else if (!longer) {
    copied = CopyReplacing(r, &scan, first, out);  // the same scan goes on
  } else {
    // The count has ended the first scan: a second one copies, and finds
    // the first occurrence again before it.
    copied = StartScanOf(&scan, r.source, r.old, r.checkType) &&
             NextOccurrence(&scan, &first) &&
             CopyReplacing(r, &scan, first, out);
  }
  if (!copied) {
    ReleaseOutputBuffer(out);
    return Nothing(StrErrNoMemory);
  }
  result.build = true;
  result.text = TextSpan{out->data, out->written};
  return result;
}

}  // namespace

Replaced ReplaceOccurrences(TextSpan source, TextSpan oldString,
                            TextSpan newString, int16_t checkType,
                            bool firstOnly) {
  if (source.length == 0) return Nothing(StrErrNoSource);
  if (oldString.length == 0) return Source(source, StrErrNoOldString);
  return Replace(Replacement{source, oldString, newString, checkType},
                 firstOnly);
}

void ReleaseReplaced(Replaced* replaced) {
  if (replaced->output.data != nullptr) ReleaseOutputBuffer(&replaced->output);
}
