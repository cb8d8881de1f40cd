#include "tests/support/scripted_heap.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_set>

#include "sjis/heap.h"

namespace {

std::vector<size_t> gSizes;
// The live blocks, each address kept inverted: LeakSanitizer must not take
// the set for a reference that keeps a leaked block reachable.
std::unordered_set<uintptr_t>& Live() {
  static std::unordered_set<uintptr_t> live;
  return live;
}
uintptr_t Disguised(void* block) { return ~reinterpret_cast<uintptr_t>(block); }
int gRefuse = 0;  // request number to refuse, counted from gBase
int gBase = 0;
bool gFromThenOn = false;

bool Refused(size_t size) {
  gSizes.push_back(size);
  if (gRefuse == 0) return false;
  // The current request is already in gSizes, so the next one after RefuseRequest counts as 1:
  // with gBase 5 and gRefuse 2, the seventh is refused.
  const int n = static_cast<int>(gSizes.size()) - gBase;
  return gFromThenOn ? n >= gRefuse : n == gRefuse;
}

}  // namespace

void* HeapAllocate(size_t size) {
  if (Refused(size)) return nullptr;
  void* block = std::malloc(size);
  if (block != nullptr) Live().insert(Disguised(block));
  return block;
}

void HeapRelease(void* block) {
  if (block == nullptr) return;
  Live().erase(Disguised(block));
  std::free(block);
}

namespace scripted_heap {

void Reset() {
  gSizes.clear();
  gRefuse = 0;
  gBase = 0;
  gFromThenOn = false;
}

void RefuseRequest(int n, bool fromThenOn) {
  gBase = static_cast<int>(gSizes.size());
  gRefuse = n;
  gFromThenOn = fromThenOn;
}

const std::vector<size_t>& RequestedSizes() { return gSizes; }
int RequestCount() { return static_cast<int>(gSizes.size()); }
int LiveBlocks() { return static_cast<int>(Live().size()); }

}  // namespace scripted_heap
