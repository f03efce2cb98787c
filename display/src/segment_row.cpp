#include "display/segment_row.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Height of a bar as a percentage of the part above the quarter-height floor, by distance
// from the middle: (10 - b)². Bars ten or more away sit on the floor.
constexpr std::int32_t kHeightTable[11] = {100, 81, 64, 49, 36, 25, 16, 9, 4, 1, 0};

std::int32_t BlendChannel(std::int32_t from, std::int32_t to, float share) {
  const float value = static_cast<float>(to - from) * share + static_cast<float>(from);
  return static_cast<std::int32_t>(value) & 0xFF;
}

}  // namespace

SegmentRow SegmentRow::ForWidth(std::int32_t width) {
  SegmentRow row;
  row.segmentPitch = std::max(width / 50, 6);
  row.segmentGap = (row.segmentPitch * 20) / 100;
  row.segmentWidth = row.segmentPitch - row.segmentGap;
  row.segmentCount = width / row.segmentPitch;
  if (row.segmentCount % 2 == 0) row.segmentCount -= 1;
  row.segmentMargin = (width + row.segmentGap - row.segmentCount * row.segmentPitch) / 2;
  return row;
}

SegmentSlot SegmentRow::Index(double position) const {
  const std::int32_t half = Half();
  const double index = half + std::floor(half * position * 2.0 + 0.5);
  // Range-check before converting, so a wild position cannot overflow the integer.
  if (!(index >= 0.0 && index < static_cast<double>(segmentCount))) return {0, false};
  return {static_cast<std::int32_t>(index), true};
}

Rect SegmentRow::Bounds(std::int32_t i, std::int32_t height) const {
  const std::int32_t left = i * segmentPitch + segmentMargin;
  // Bars stand on a floor a quarter of the height high; the three quarters above it are
  // what a bar's table percentage takes.
  const std::int32_t distance = std::abs(i - Half());
  const float room = static_cast<float>(height) * 3.0f * 0.25f;
  const float rise =
      distance >= 11 ? 0.0f : static_cast<float>(kHeightTable[distance]) * room * 0.01f;
  const std::int32_t top = static_cast<std::int32_t>(std::floor((room - rise) + 0.5f));
  return Rect(left, top, left + segmentWidth, height);
}

COLORREF SegmentRow::Colour(std::int32_t i, bool lit) const {
  const std::int32_t half = Half();
  // A row of one bar has no distance to speak of: it shows as the middle, green.
  const float share =
      half == 0 ? 0.0f : static_cast<float>(std::abs(i - half)) / static_cast<float>(half);
  return lit ? BlendColour(RGB(0, 255, 0), RGB(255, 0, 0), share)
             : BlendColour(RGB(0, 128, 0), RGB(128, 0, 0), share);
}

COLORREF BlendColour(COLORREF from, COLORREF to, float share) {
  return RGB(static_cast<BYTE>(BlendChannel(GetRValue(from), GetRValue(to), share)),
             static_cast<BYTE>(BlendChannel(GetGValue(from), GetGValue(to), share)),
             static_cast<BYTE>(BlendChannel(GetBValue(from), GetBValue(to), share)));
}

bool TrimRange(std::int32_t& first, std::int32_t& last, std::int32_t cutFirst,
               std::int32_t cutLast) {
  if (cutFirst <= first && first <= cutLast) {
    if (cutFirst <= last && last <= cutLast) return false;
    first = cutLast + 1;
  } else if (cutFirst <= last && last <= cutLast) {
    last = cutFirst - 1;
  }
  return true;
}
