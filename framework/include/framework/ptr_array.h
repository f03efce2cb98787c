#pragma once
// The program's growable array of word-sized elements: plain integers or pointers,
// never constructed or destroyed by the array. The magnitude spectrum and the note
// tracker's history ring live in one.
#include <cstdint>

class PtrArray {
 public:
  // Elements are word-sized so that a pointer fits; integer users store 32-bit values.
  using Element = std::intptr_t;

  PtrArray() = default;
  ~PtrArray();
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;

  // Appends, growing by the growth step when full; false (array unchanged) when the
  // growth step is 0 or the block cannot grow.
  bool Push(Element element);
  // Reallocates to exactly n elements, keeping the leading ones; the count is not touched.
  bool SetCapacity(std::int32_t n);
  // SetCapacity(n) and then count = n; new elements are not initialised.
  bool SetSize(std::int32_t n);
  void Free();
  // Frees every element as a plain heap block (platform::Free), then the array itself.
  void DeleteAll();

  Element& operator[](std::int32_t i) { return items[i]; }
  Element operator[](std::int32_t i) const { return items[i]; }
  std::int32_t Count() const { return count; }
  std::int32_t Capacity() const { return capacity; }
  std::int32_t GrowthStep() const { return growthStep; }
  void SetGrowthStep(std::int32_t step) { growthStep = step; }
  const Element* Items() const { return items; }

 private:
  bool Reallocate(std::int32_t n);

  Element* items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
  std::int32_t growthStep = 1;
};
