// The separators of one line after another, found by one search of the
// library (vok_search) over as much of the input as the reader holds. One
// search serves many lines: a separator without a line feed never spans a
// line end, and characters start afresh after each line feed, so the
// separators a search from a line's start finds in that line are exactly
// those of the line alone, but for one that runs into the line's CR LF,
// which is left out. A separator with a line feed is in no line at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "include/vokstr.h"
#include "tools/vokhost/line_loop.h"
#include "tools/vokhost/text_lines.h"

namespace vokhost {

// Offsets the search hands out at a time.
inline constexpr size_t kHitsAtOnce = 4096;

struct SeparatorHits {
  std::string_view separator;
  unsigned flags = 0;     // the library's comparison flags
  bool inNoLine = false;  // the separator holds the lines' end byte
  // The search over the bytes from `base`, a line's start, in the lines'
  // block `block` (LinePlace); null base: none yet, or it failed.
  const char* base = nullptr;
  uint64_t block = 0;
  vok_search* search = nullptr;   // null when a line's bytes need none
  uint64_t offsets[kHitsAtOnce];  // of the hits found, from base
  size_t written = 0;
  size_t next = 0;    // the first hit not handed out
  bool more = false;  // the search may find more
  size_t ahead = 0;   // the bytes from base it searches
  // The line being cut: its text's offset from base and length.
  size_t lineStart = 0;
  size_t lineLength = 0;

  SeparatorHits() = default;
  SeparatorHits(const SeparatorHits&) = delete;
  SeparatorHits& operator=(const SeparatorHits&) = delete;
  ~SeparatorHits() { vok_search_free(search); }
};

// Ready for the first line of an input, with the separator (not empty;
// it must outlive the hits), flags and the byte that ends lines.
void StartHits(SeparatorHits* hits, std::string_view separator, unsigned flags,
               char lineEnd = '\n');

// The line whose separators NextHit and TakeHits give from now on: a line
// of the input after those before it (lines may be passed over).
inline void BeginLine(SeparatorHits* hits, const TextLine& line,
                      const LinePlace& place) {
  SeparatorHits& h = *hits;
  if (h.base == nullptr || place.block != h.block) {
    // A search from this line's start over all the reader holds from it,
    // started when the first hit is asked for.
    vok_search_free(h.search);
    h.search = nullptr;
    h.base = line.text.data();
    h.block = place.block;
    h.written = h.next = 0;
    h.more = !h.inNoLine;
    h.ahead = place.ahead.size();
    h.lineStart = 0;
  } else {
    h.lineStart = static_cast<size_t>(line.text.data() - h.base);
  }
  h.lineLength = line.text.size();
}

// NextHit past the hits the search has handed out: the search goes on
// (started first, when it is not yet), then the next hit is taken as
// NextHit takes it.
int NextHitAfterSearch(SeparatorHits* hits, size_t* at);

// The offset in the line of its next separator: 1 with *at set, 0 when
// the line has no more, or a negative library status when the search
// failed (the next line searches afresh). Hits before the line are those
// of lines before it that were not needed; a hit that ends past the text
// lies in its line end or a later line.
inline int NextHit(SeparatorHits* hits, size_t* at) {
  const uint64_t start = hits->lineStart;
  const uint64_t end = start + hits->lineLength;
  const size_t length = hits->separator.size();
  for (size_t next = hits->next; next < hits->written; ++next) {
    const uint64_t hit = hits->offsets[next];
    if (hit < start) continue;
    if (hit + length > end) {
      hits->next = next;
      return 0;
    }
    hits->next = next + 1;
    *at = static_cast<size_t>(hit - start);
    return 1;
  }
  hits->next = hits->written;
  return hits->more ? NextHitAfterSearch(hits, at) : 0;
}

// The line's next `count` (>= 1) hits at once, when the search holds
// them all and they lie in the line: their offsets from the line's start
// are those at the result less hits->lineStart. Null, with none of them
// handed out, otherwise.
inline const uint64_t* TakeHits(SeparatorHits* hits, size_t count) {
  const uint64_t start = hits->lineStart;
  size_t next = hits->next;
  while (next < hits->written && hits->offsets[next] < start) ++next;
  hits->next = next;
  if (hits->written - next < count) return nullptr;
  const uint64_t* first = hits->offsets + next;
  if (first[count - 1] + hits->separator.size() > start + hits->lineLength)
    return nullptr;
  hits->next = next + count;
  return first;
}

}  // namespace vokhost
