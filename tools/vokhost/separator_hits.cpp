#include "tools/vokhost/separator_hits.h"

#include <cstring>

#include "include/vokstr.h"

namespace vokhost {

void StartHits(SeparatorHits* hits, std::string_view separator, unsigned flags,
               char lineEnd) {
  hits->separator = separator;
  hits->flags = flags;
  hits->inNoLine =
      std::memchr(separator.data(), lineEnd, separator.size()) != nullptr;
  hits->base = nullptr;
}

int NextHitAfterSearch(SeparatorHits* hits, size_t* at) {
  SeparatorHits& h = *hits;
  // The search restarts at the line's start, a character start, so that
  // no search walks back over lines already cut.
  const uint64_t from = h.resume > h.lineStart ? h.resume - h.lineStart : 0;
  h.base += h.lineStart;
  h.length -= h.lineStart;
  h.lineStart = 0;
  size_t written = 0;
  const int status = vok_find_all(
      h.base, h.length, h.separator.data(), h.separator.size(), h.flags,
      static_cast<size_t>(from), h.offsets, kHitsAtOnce, &written);
  h.next = 0;
  if (status != VOK_OK) {
    h.written = 0;
    h.more = false;
    h.base = nullptr;  // the next line searches afresh
    return status;
  }
  h.written = written;
  h.more = written == kHitsAtOnce;
  if (written > 0) h.resume = h.offsets[written - 1] + h.separator.size();
  return NextHit(hits, at);
}

}  // namespace vokhost
