#pragma once
// Rectangles and a clip region made of them. The region keeps its rectangles disjoint, so
// an operation that blends (text, icons) touches every pixel at most once.
#include <vector>

#include "platform/types.h"

namespace platform::drawing {

inline bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline LONG Width(const RECT& r) { return r.right - r.left; }
inline LONG Height(const RECT& r) { return r.bottom - r.top; }
RECT Intersect(const RECT& a, const RECT& b);
RECT Offset(const RECT& r, LONG dx, LONG dy);
inline RECT MakeRect(LONG x, LONG y, LONG w, LONG h) { return RECT{x, y, x + w, y + h}; }

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) { Add(r); }

  // Adds the part of `r` not yet covered.
  void Add(const RECT& r);
  Region Intersected(const RECT& r) const;
  bool Contains(LONG x, LONG y) const;
  bool Empty() const { return rects.empty(); }
  const std::vector<RECT>& Rects() const { return rects; }

 private:
  std::vector<RECT> rects;
};

}  // namespace platform::drawing
