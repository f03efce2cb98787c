#pragma once
// A window's update region, kept as one bounding rectangle in client coordinates, and
// whether the background is to be erased before the next paint. A bounding box can only
// ever paint more than was invalidated, never less.
#include <vector>

#include "rect_math.h"

namespace platform::windows {

class UpdateRegion {
 public:
  void Add(const RECT& r, bool eraseBackground) {
    if (rects::Empty(r)) return;
    bounds = rects::Bound(bounds, r);
    erase = erase || eraseBackground;
  }

  // Removes `r`; what is left is bounded again.
  void Subtract(const RECT& r) {
    std::vector<RECT> rest{bounds};
    rects::Subtract(rest, r);
    bounds = rects::BoundAll(rest);
    if (rects::Empty(bounds)) erase = false;
  }

  // Keeps only what lies inside `limit` (the client area after a resize).
  void Clip(const RECT& limit) {
    bounds = rects::Intersect(bounds, limit);
    if (rects::Empty(bounds)) erase = false;
  }

  void Clear() {
    bounds = RECT{0, 0, 0, 0};
    erase = false;
  }

  bool Empty() const { return rects::Empty(bounds); }
  const RECT& Bounds() const { return bounds; }
  bool ErasePending() const { return erase; }
  void ClearErase() { erase = false; }

 private:
  RECT bounds{0, 0, 0, 0};
  bool erase = false;
};

}  // namespace platform::windows
