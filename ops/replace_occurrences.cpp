#include "ops/replace_occurrences.h"

#include "ops/method_rules.h"
#include "sjis/scan_start.h"

namespace {

// Occurrences a replacement with a longer new string keeps while it counts
// them.
constexpr uint32_t kKeptOccurrences = 1024;

// What one replacement works on.
struct ReplaceCall {
  TextSpan source;  // n bytes
  TextSpan old;     // L bytes (L >= 1)
  TextSpan with;
  bool folds;
  KeptOutput* kept;  // null: nothing is kept
};

Replaced Nothing(int16_t status) {
  return Replaced{false, {nullptr, 0}, {nullptr, 0, 0, false}, status};
}

Replaced Source(TextSpan source, int16_t status) {
  return Replaced{true, source, {nullptr, 0, 0, false}, status};
}

// Appends the source from `copyStart` up to the occurrence at `hit`, then
// the new string; returns where the source goes on after the occurrence.
uint32_t AppendReplaced(const ReplaceCall& r, uint32_t copyStart, uint32_t hit,
                        OutputBuffer* out) {
  AppendToOutput(out, r.source.bytes + copyStart, hit - copyStart);
  AppendToOutput(out, r.with.bytes, r.with.length);
  return hit + r.old.length;
}

void AppendRest(const ReplaceCall& r, uint32_t copyStart, OutputBuffer* out) {
  AppendToOutput(out, r.source.bytes + copyStart, r.source.length - copyStart);
}

// Copies the source from `copyStart` on into `out`, with the next `most`
// occurrences that `scan` yields (or as many as there are) replaced. No
// more than `most` are taken, so the copy stays within the output sized
// for them. The scan is stopped.
void CopyReplacing(const ReplaceCall& r, SeparatorScan* scan,
                   uint32_t copyStart, uint64_t most, OutputBuffer* out) {
  VOK_DCHECK(most >= 1);
  VOK_DCHECK(copyStart <= r.source.length);
  ReplaceTarget target{out->data,     out->written, out->limit, r.with.bytes,
                       r.with.length, copyStart,    most};
  CopyReplacingOccurrences(scan, &target);
  StopSeparatorScan(scan);
  VOK_DCHECK(target.written <= out->limit);
  out->written = target.written;
}

// With no accepted occurrence the result is the source, and no output
// buffer is obtained. A new string that is longer is counted first, so that
// the output is requested once, at its exact size, or refused when the
// result would pass the longest host string. A new string that is not
// longer never makes the result pass the source's length.
Replaced Replace(const ReplaceCall& r, bool firstOnly) {
  const bool longer = r.with.length > r.old.length;
  SeparatorScan scan;
  if (!StartScanOf(&scan, r.source.bytes, r.source.length, r.old.bytes,
                   r.old.length, r.folds))
    return Nothing(StrErrNoMemory);
  uint32_t first;
  if (!NextOccurrence(&scan, &first)) return Source(r.source, StrNoError);

  uint64_t length = r.source.length;
  uint64_t made = 1;
  // A longer new string: the first occurrences are kept while counting, so
  // that when they are all there are, the copy needs no second scan.
  uint32_t kept[kKeptOccurrences];
  kept[0] = first;
  bool allKept = false;
  if (firstOnly || longer) {
    if (!firstOnly) {
      while (made < kKeptOccurrences) {
        const uint32_t got = NextOccurrences(
            &scan, kept + made, kKeptOccurrences - static_cast<uint32_t>(made));
        if (got == 0) break;
        made += got;
      }
      const uint64_t rest = CountOccurrences(&scan);
      allKept = rest == 0;
      made += rest;
    }
    StopSeparatorScan(&scan);
    if (longer) length += made * (r.with.length - r.old.length);
    if (!ResultFits(length)) return Nothing(StrErrNoMemory);
  }

  Replaced result = Nothing(StrNoError);
  OutputBuffer* out = &result.output;
  if (!ObtainOutputBuffer(out, static_cast<uint32_t>(length), r.kept)) {
    StopSeparatorScan(&scan);
    return Nothing(StrErrNoMemory);
  }
  if (firstOnly) {
    AppendRest(r, AppendReplaced(r, 0, first, out), out);
  } else if (!longer) {
    // The same scan goes on, with no more occurrences than source bytes.
    CopyReplacing(r, &scan, AppendReplaced(r, 0, first, out), r.source.length,
                  out);
  } else if (allKept) {
    VOK_DCHECK(made <= kKeptOccurrences);
    uint32_t copyStart = 0;
    for (uint64_t i = 0; i < made; ++i)
      copyStart = AppendReplaced(r, copyStart, kept[i], out);
    AppendRest(r, copyStart, out);
  } else if (StartScanOf(&scan, r.source.bytes, r.source.length, r.old.bytes,
                         r.old.length, r.folds)) {
    // The count has ended the first scan: a second one finds the counted
    // occurrences again, the first among them, and copies.
    CopyReplacing(r, &scan, 0, made, out);
  } else {
    ReleaseOutputBuffer(out, r.kept);
    return Nothing(StrErrNoMemory);
  }
  // A longer new string sized the output for exactly this result.
  VOK_DCHECK(out->written <= length);
  if (longer) VOK_DCHECK(out->written == length);
  result.build = true;
  result.text = TextSpan{out->data, out->written};
  return result;
}

}  // namespace

Replaced ReplaceOccurrences(TextSpan source, TextSpan oldString,
                            TextSpan newString, bool folds, bool firstOnly,
                            KeptOutput* kept) {
  int16_t status = StrNoError;
  const ReplaceStart start =
      ReplaceStartOf(source.length, oldString.length, &status);
  if (start == ReplaceStart::NullString) return Nothing(status);
  if (start == ReplaceStart::SourceItself) return Source(source, status);
  VOK_DCHECK(start == ReplaceStart::Search);
  return Replace(ReplaceCall{source, oldString, newString, folds, kept},
                 firstOnly);
}

void ReleaseReplaced(Replaced* replaced, KeptOutput* kept) {
  if (replaced->output.data != nullptr)
    ReleaseOutputBuffer(&replaced->output, kept);
}
