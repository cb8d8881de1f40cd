/*
 * Refills the hit buffer a batch at a time, creating the search only once a line asks for a hit;
 * the header's inline functions hand the hits out.
 */
#include "tools/vokhost/separator_hits.h"

#include <cstring>

namespace vokhost {

void StartHits(SeparatorHits* hits, std::string_view separator, unsigned flags,
               char lineEnd) {
  hits->separator = separator;
  hits->flags = flags;
  hits->inNoLine =
      std::memchr(separator.data(), lineEnd, separator.size()) != nullptr;
  // A null base makes the next BeginLine free any old search and start anew.
  hits->base = nullptr;
}

int NextHitAfterSearch(SeparatorHits* hits, size_t* at) {
  SeparatorHits& h = *hits;
  int status = VOK_OK;
  if (h.search == nullptr)
    status = vok_search_new(h.base, h.ahead, h.separator.data(),
                            h.separator.size(), h.flags, 0, &h.search);
  size_t written = 0;
  if (status == VOK_OK)
    status = vok_search_next(h.search, h.offsets, kHitsAtOnce, &written);
  h.next = 0;
  h.written = written;
  // Exactly 4096 hits leave this true, so one more call, perhaps yielding nothing, settles it.
  h.more = status == VOK_OK && written == kHitsAtOnce;
  if (status != VOK_OK) {
    h.base = nullptr;  // the next line searches afresh
    return status;
  }
  // Comes back here when the whole batch lies before the line and more may follow.
  return NextHit(hits, at);
}

}  // namespace vokhost
