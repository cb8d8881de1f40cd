/*
 * Serves HeapAllocate and HeapRelease from malloc and free, keeping the size of each request and
 * the set of live blocks. The refusal script is consulted before malloc, so a refused request is
 * recorded but never becomes live.
 */
#include "tests/support/scripted_heap.h"

#include <cstdlib>
#include <unordered_set>

#include "sjis/heap.h"

namespace {

std::vector<size_t> gSizes;
std::unordered_set<void*>& Live() {
  static std::unordered_set<void*> live;
  return live;
}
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
  if (block != nullptr) Live().insert(block);
  return block;
}

void HeapRelease(void* block) {
  if (block == nullptr) return;
  Live().erase(block);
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
