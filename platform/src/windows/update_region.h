#pragma once
// A window's update region, kept as one bounding rectangle in client coordinates, and
// whether the background is to be erased before the next paint. A bounding box can only
// ever paint more than was invalidated, never less.
#include <vector>

#include "rect_math.h"

namespace platform::windows {

class UpdateRegion {
 public:
  void Add(const RECT& r, bool erase) {
    if (rects::Empty(r)) return;
    bounds_ = rects::Bound(bounds_, r);
    erase_ = erase_ || erase;
  }

  // Removes `r`; what is left is bounded again.
  void Subtract(const RECT& r) {
    std::vector<RECT> rest{bounds_};
    rects::Subtract(rest, r);
    bounds_ = rects::BoundAll(rest);
    if (rects::Empty(bounds_)) erase_ = false;
  }

  // Keeps only what lies inside `limit` (the client area after a resize).
  void Clip(const RECT& limit) {
    bounds_ = rects::Intersect(bounds_, limit);
    if (rects::Empty(bounds_)) erase_ = false;
  }

  void Clear() {
    bounds_ = RECT{0, 0, 0, 0};
    erase_ = false;
  }

  bool Empty() const { return rects::Empty(bounds_); }
  const RECT& Bounds() const { return bounds_; }
  bool ErasePending() const { return erase_; }
  void ClearErase() { erase_ = false; }

 private:
  RECT bounds_{0, 0, 0, 0};
  bool erase_ = false;
};

}  // namespace platform::windows
