/*
 * Clip regions are built here as lists of rectangles that never overlap, with right and bottom
 * edges exclusive. Add cuts a new rectangle against each stored one through Subtract and keeps
 * what is left, while Intersected trims each stored rectangle on its own. Both rest on Intersect,
 * which gives an all-zero rectangle when nothing is shared.
 */
#include "region.h"

#include <algorithm>

namespace platform::drawing {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (IsEmpty(r)) return RECT{0, 0, 0, 0};
  return r;
}

RECT Offset(const RECT& r, LONG dx, LONG dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

namespace {

// The parts of `piece` outside `cut`: up to four bands (above, below, left, right).
void Subtract(const RECT& piece, const RECT& cut, std::vector<RECT>& out) {
  const RECT overlap = Intersect(piece, cut);
  if (IsEmpty(overlap)) {
    out.push_back(piece);
    return;
  }
  // Above and below take the full width of `piece`, and left and right only the overlap's rows, so
  // no corner is counted twice. Cutting {3,4,6,8} from {0,0,10,10} gives {0,0,10,4}, {0,8,10,10},
  // {0,4,3,8} and {6,4,10,8}.
  const RECT above{piece.left, piece.top, piece.right, overlap.top};
  const RECT below{piece.left, overlap.bottom, piece.right, piece.bottom};
  const RECT left{piece.left, overlap.top, overlap.left, overlap.bottom};
  const RECT right{overlap.right, overlap.top, piece.right, overlap.bottom};
  for (const RECT& r : {above, below, left, right}) {
    if (!IsEmpty(r)) out.push_back(r);
  }
}

}  // namespace

void Region::Add(const RECT& r) {
  if (IsEmpty(r)) return;
  std::vector<RECT> pieces{r};
  for (const RECT& existing : rects) {
    std::vector<RECT> next;
    for (const RECT& piece : pieces) Subtract(piece, existing, next);
    pieces.swap(next);
    // Nothing is left once the stored rectangles cover `r` completely, so adding the same
    // rectangle twice changes nothing.
    if (pieces.empty()) return;
  }
  rects.insert(rects.end(), pieces.begin(), pieces.end());
}

Region Region::Intersected(const RECT& r) const {
  Region result;
  for (const RECT& existing : rects) {
    const RECT overlap = Intersect(existing, r);
    // Pieces of a disjoint region stay disjoint when cut down.
    if (!IsEmpty(overlap)) result.rects.push_back(overlap);
  }
  return result;
}

bool Region::Contains(LONG x, LONG y) const {
  return std::any_of(rects.begin(), rects.end(), [x, y](const RECT& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

}  // namespace platform::drawing
