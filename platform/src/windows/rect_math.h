#pragma once
// Rectangle arithmetic for clipping and invalidation. Rectangles are half-open:
// left <= x < right, top <= y < bottom; one with no area is empty.
#include <algorithm>
#include <vector>

#include "platform/types.h"

namespace platform::windows::rects {

inline bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline RECT Make(LONG x, LONG y, LONG w, LONG h) { return RECT{x, y, x + w, y + h}; }

inline RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return Empty(r) ? RECT{0, 0, 0, 0} : r;
}

// The smallest rectangle holding both; an empty one does not count.
inline RECT Bound(const RECT& a, const RECT& b) {
  if (Empty(a)) return Empty(b) ? RECT{0, 0, 0, 0} : b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

inline RECT Offset(const RECT& r, LONG dx, LONG dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

inline bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

inline bool Equal(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// `a` minus `b` as up to four disjoint rectangles (bands above, below, left and right).
inline void SubtractInto(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  const RECT cut = Intersect(a, b);
  if (Empty(cut)) {
    if (!Empty(a)) out.push_back(a);
    return;
  }
  if (a.top < cut.top) out.push_back(RECT{a.left, a.top, a.right, cut.top});
  if (cut.bottom < a.bottom) out.push_back(RECT{a.left, cut.bottom, a.right, a.bottom});
  if (a.left < cut.left) out.push_back(RECT{a.left, cut.top, cut.left, cut.bottom});
  if (cut.right < a.right) out.push_back(RECT{cut.right, cut.top, a.right, cut.bottom});
}

// Removes `b` from a set of disjoint rectangles; the result stays disjoint.
inline void Subtract(std::vector<RECT>& set, const RECT& b) {
  if (Empty(b)) return;
  std::vector<RECT> out;
  out.reserve(set.size() + 4);
  for (const RECT& r : set) SubtractInto(r, b, out);
  set.swap(out);
}

inline void IntersectAll(std::vector<RECT>& set, const RECT& b) {
  std::vector<RECT> out;
  for (const RECT& r : set) {
    const RECT c = Intersect(r, b);
    if (!Empty(c)) out.push_back(c);
  }
  set.swap(out);
}

inline RECT BoundAll(const std::vector<RECT>& set) {
  RECT r{0, 0, 0, 0};
  for (const RECT& s : set) r = Bound(r, s);
  return r;
}

}  // namespace platform::windows::rects
