// The separators of one line after another, found by the library over as
// much of the input as the reader holds. One search serves many lines: a
// separator without a line feed never spans a line end, and characters
// start afresh after each line feed, so the separators a search from a
// line's start finds in that line are exactly those of the line alone,
// but for one that runs into the line's CR LF, which is left out. A
// separator with a line feed is in no line at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/text_lines.h"

namespace vokhost {

// Offsets one search writes at most; the next search resumes after them.
inline constexpr size_t kHitsAtOnce = 4096;

struct SeparatorHits {
  std::string_view separator;
  unsigned flags = 0;     // the library's comparison flags
  bool inNoLine = false;  // the separator holds a line feed
  // The search: bytes [0, length) from `base`, a line's start, read before
  // the reader's read number `reads`.
  const char* base = nullptr;
  size_t length = 0;
  uint64_t reads = 0;
  uint64_t offsets[kHitsAtOnce];  // of the hits found, from base
  size_t written = 0;
  size_t next = 0;    // the first hit not handed out
  bool more = false;  // the search may find more from `resume` on
  uint64_t resume = 0;
  // The line being cut: its text's offset from base and length.
  size_t lineStart = 0;
  size_t lineLength = 0;

  SeparatorHits() = default;
  SeparatorHits(const SeparatorHits&) = delete;
  SeparatorHits& operator=(const SeparatorHits&) = delete;
};

// Ready for the first line of an input, with the separator (not empty;
// it must outlive the hits) and flags.
void StartHits(SeparatorHits* hits, std::string_view separator, unsigned flags);

// The line whose separators NextHit gives from now on: the next line of
// the input after the one before, or the first after StartHits.
inline void BeginLine(SeparatorHits* hits, const TextLine& line,
                      const LinePlace& place) {
  SeparatorHits& h = *hits;
  if (h.base == nullptr || place.reads != h.reads) {
    // A search from this line's start over all the reader holds from it.
    h.base = line.text.data();
    h.length = place.ahead.size();
    h.reads = place.reads;
    h.written = h.next = 0;
    h.more = !h.inNoLine;
    h.resume = 0;
    h.lineStart = 0;
  } else {
    h.lineStart = static_cast<size_t>(line.text.data() - h.base);
  }
  h.lineLength = line.text.size();
}

// Searches on from the current line's start; a library status.
int SearchOn(SeparatorHits* hits);

// The offset in the line of its next separator: 1 with *at set, 0 when
// the line has no more, or a negative library status when the search
// failed (the next line searches afresh).
inline int NextHit(SeparatorHits* hits, size_t* at) {
  for (;;) {
    if (hits->next == hits->written) {
      if (!hits->more) return 0;
      if (const int status = SearchOn(hits); status != 0) return status;
      continue;
    }
    const uint64_t hit = hits->offsets[hits->next];
    if (hit < hits->lineStart) {  // a hit of a line before, not cut
      ++hits->next;
      continue;
    }
    // A hit that ends past the text lies in its line end or a later line.
    if (hit + hits->separator.size() > hits->lineStart + hits->lineLength)
      return 0;
    ++hits->next;
    *at = static_cast<size_t>(hit) - hits->lineStart;
    return 1;
  }
}

}  // namespace vokhost
