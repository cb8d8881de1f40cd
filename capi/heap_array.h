// A growable array of trivially copyable items on the library's working
// heap: a refusal is a false return, never an exception.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "sjis/heap.h"

template <typename T>
struct HeapArray {
  static_assert(std::is_trivially_copyable_v<T>);
  T* items = nullptr;
  size_t size = 0;
  size_t capacity = 0;
};

// Room for at least `wanted` items, keeping the first `size`; doubling, so
// that growing item by item costs a copy of each item about twice.
template <typename T>
bool ReserveItems(HeapArray<T>* a, size_t wanted) {
  if (wanted <= a->capacity) return true;
  size_t capacity = a->capacity < 16 ? 16 : a->capacity;
  while (capacity < wanted) capacity *= 2;
  if (capacity > SIZE_MAX / sizeof(T)) return false;  // no caller asks this
  T* items = static_cast<T*>(HeapAllocate(capacity * sizeof(T)));
  if (items == nullptr) return false;
  if (a->size != 0) std::memcpy(items, a->items, a->size * sizeof(T));
  HeapRelease(a->items);
  a->items = items;
  a->capacity = capacity;
  return true;
}

template <typename T>
bool PushItem(HeapArray<T>* a, const T& item) {
  if (a->size == a->capacity && !ReserveItems(a, a->size + 1)) return false;
  a->items[a->size++] = item;
  return true;
}

template <typename T>
bool AppendItems(HeapArray<T>* a, const T* items, size_t count) {
  if (count == 0) return true;                   // no caller asks this
  if (count > SIZE_MAX - a->size) return false;  // no caller asks this
  if (!ReserveItems(a, a->size + count)) return false;
  std::memcpy(a->items + a->size, items, count * sizeof(T));
  a->size += count;
  return true;
}

template <typename T>
void ReleaseItems(HeapArray<T>* a) {
  HeapRelease(a->items);
  *a = HeapArray<T>{};
}
