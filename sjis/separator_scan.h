// The scan that finds, in order and never overlapping, the occurrences of
// a separator that its kind accepts. Every text operation drives one: it
// counts them, finds the k-th, takes them in batches, or copies the text
// with them replaced.
#pragma once

#include <cstdint>

#include "sjis/scan_state.h"
#include "sjis/separator_rule.h"

struct SeparatorScan {
  ScanState state;
  const ScanFunctions* functions;  // the kernel chosen when it started
};

// Starts a scan over text[0, n). False when the heap refuses a working
// buffer of a verified rule; the scan then holds nothing and finds nothing.
bool StartSeparatorScan(SeparatorScan* scan, SeparatorRule rule,
                        const unsigned char* text, uint32_t n,
                        const unsigned char* P, uint32_t L);

// Starts the scan again from the first byte of text[0, n), for the same
// separator, keeping its working buffers: no heap request. The scan must
// not have been stopped.
void RestartSeparatorScan(SeparatorScan* scan, const unsigned char* text,
                          uint32_t n);

// The number of accepted occurrences from where the scan stands.
uint64_t CountOccurrences(SeparatorScan* scan);

// Looks for the k-th (k >= 1) occurrence from where the scan stands and
// returns how many of the k were found: *last is the offset of the last
// of them (when any was) and, when all k were, *beforeLast that of the one
// before it (0 for k = 1).
uint64_t FindNthOccurrence(SeparatorScan* scan, uint64_t k, uint32_t* last,
                           uint32_t* beforeLast);

// Up to `max` (>= 1) next occurrences into out[], in order: how many. The
// scan resumes after the last one given; 0 at the end.
uint32_t NextOccurrences(SeparatorScan* scan, uint32_t* out, uint32_t max);

// The same as 64-bit offsets, each plus `base` (where the scanned text
// starts in the caller's).
uint32_t NextOccurrencesAt(SeparatorScan* scan, uint64_t* out, uint32_t max,
                           uint64_t base);

// Copies the text from target->from through its end into target->out,
// with the next occurrences (at most target->most) replaced by
// target->with; how many were. The scan is over then, and still to be
// stopped.
uint64_t CopyReplacingOccurrences(SeparatorScan* scan, ReplaceTarget* target);

// The next occurrence's offset in *hit; false at the end, when the scan
// also releases what it holds.
bool NextOccurrence(SeparatorScan* scan, uint32_t* hit);

// Releases what the scan holds; for a caller that stops early. Harmless on
// an ended or stopped scan.
void StopSeparatorScan(SeparatorScan* scan);
