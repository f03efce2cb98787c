/*
 * Lays out a horizontal trackbar from its client rectangle and style, then converts between
 * positions and pixels. The constructor fixes the travel of the thumb centre and the vertical band
 * of the thumb; the other methods derive their rectangles and mappings from those values without
 * changing them.
 */
#include "trackbar_geometry.h"

#include <algorithm>

#include "platform/controls.h"

namespace platform::controls {
namespace {

// a / b rounded to the nearest integer, halves away from zero; b > 0.
long long RoundedDivide(long long a, long long b) {
  // Doubling both terms adds the half without fractions: 7 / 2 gives 16 / 4 = 4, and -7 / 2 gives
  // -4.
  return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b));
}

constexpr int kSideMargin = 2;  // between the thumb at either end and the edge
constexpr int kTickGap = 2;     // between the ticks and the thumb

}  // namespace

TrackbarGeometry::TrackbarGeometry(const RECT& client, DWORD style) {
  const bool ticks = (style & TBS_NOTICKS) == 0;
  ticksAbove = ticks && (style & (TBS_TOP | TBS_BOTH)) != 0;
  ticksBelow = ticks && ((style & TBS_TOP) == 0 || (style & TBS_BOTH) != 0);

  first = client.left + kSideMargin + kThumbHalfWidth;
  // The right edge is exclusive, hence the -1. A client 100 wide gives centres from 7 to 92; one
  // too narrow leaves last equal to first.
  last = std::max(first, client.right - 1 - kSideMargin - kThumbHalfWidth);

  const int top = client.top + 1 + (ticksAbove ? kTickLength + kTickGap : 0);
  const int bottom = std::max(top, client.bottom - 1 - (ticksBelow ? kTickLength + kTickGap : 0));
  // With a client 30 high and ticks below, the band runs from 1 to 24, so the thumb is capped at
  // 20 and sits from 2 to 22.
  const int height = std::min(bottom - top, kMaxThumbHeight);
  thumbTop = top + (bottom - top - height) / 2;
  thumbBottom = thumbTop + height;
}

RECT TrackbarGeometry::Channel() const {
  const int middle = (thumbTop + thumbBottom) / 2;
  return RECT{first - kThumbHalfWidth, middle - 2, last + kThumbHalfWidth + 1, middle + 2};
}

RECT TrackbarGeometry::Thumb(int x) const {
  return RECT{x - kThumbHalfWidth, thumbTop, x + kThumbHalfWidth + 1, thumbBottom};
}

RECT TrackbarGeometry::Tick(int x, bool above) const {
  if (above) return RECT{x, thumbTop - kTickGap - kTickLength, x + 1, thumbTop - kTickGap};
  return RECT{x, thumbBottom + kTickGap, x + 1, thumbBottom + kTickGap + kTickLength};
}

int TrackbarGeometry::XOf(int position, int low, int high) const {
  if (high <= low) return first;
  const long long clamped = std::clamp(position, low, high);
  // With centres 7 to 92 and a range of 0 to 100, position 50 lies 42.5 pixels along, rounded to
  // 43, so x is 50.
  return first + static_cast<int>(RoundedDivide((clamped - low) * (last - first), high - low));
}

int TrackbarGeometry::PositionAt(int x, int low, int high) const {
  // Either case would divide by zero or have no travel to measure. Where positions outnumber
  // pixels, a trip through XOf and back can land on a neighbour: x = 50 in that example gives 51.
  if (high <= low || last <= first) return low;
  const long long offset = std::clamp(x, first, last) - first;
  return low + static_cast<int>(
                   RoundedDivide(offset * (static_cast<long long>(high) - low), last - first));
}

}  // namespace platform::controls
