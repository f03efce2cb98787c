/*
 * Keeps elements in one block from the platform allocator. `capacity` counts the block's slots and
 * `count` those in use; a failed growth changes neither.
 */
#include "framework/ptr_array.h"

#include "platform/memory.h"

PtrArray::~PtrArray() { platform::Free(items); }

bool PtrArray::Reallocate(std::int32_t n) {
  if (n < 0) return false;
  void* block = platform::Realloc(items, static_cast<std::size_t>(n) * sizeof(Element));
  if (block == nullptr) return false;
  items = static_cast<Element*>(block);
  capacity = n;
  return true;
}

bool PtrArray::Push(Element element) {
  if (count == capacity) {
    // A step of 0 fixes the capacity. With a step of 4, a full array of 8 grows to 12.
    if (growthStep == 0) return false;
    if (!Reallocate(capacity + growthStep)) return false;
  }
  items[count] = element;
  ++count;
  return true;
}

bool PtrArray::SetCapacity(std::int32_t n) {
  if (n == capacity) return true;
  return Reallocate(n);
}

bool PtrArray::SetSize(std::int32_t n) {
  if (!SetCapacity(n)) return false;
  count = n;
  return true;
}

void PtrArray::Free() {
  platform::Free(items);
  items = nullptr;
  count = 0;
  capacity = 0;
}

void PtrArray::DeleteAll() {
  // Each element must be the address of a platform allocation; the destructor frees only the
  // array's own block.
  for (std::int32_t i = 0; i < count; ++i) {
    platform::Free(reinterpret_cast<void*>(items[i]));
  }
  Free();
}
