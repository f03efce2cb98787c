#pragma once
// The needle row of the tuner display: an odd number of vertical bars across the whole
// control, the middle one full height and green, the others shorter and redder the further
// they are from the middle. Only arithmetic lives here (single precision for heights and
// colours, as the handheld's slow float library made worthwhile); the display draws.
#include <cstdint>

#include "framework/rect.h"
#include "platform/types.h"

// A segment number and whether it lies in the row.
struct SegmentSlot {
  std::int32_t index = 0;
  bool valid = false;
};

// The row's geometry for one control width. The five fields are the display's own, in the
// display's order, so they are kept as plain 32-bit values.
struct SegmentRow {
  std::int32_t segmentWidth = 0;
  std::int32_t segmentGap = 0;
  std::int32_t segmentPitch = 0;
  std::int32_t segmentCount = 0;
  std::int32_t segmentMargin = 0;

  // At least six pixels a segment, a fifth of it gap, an odd count so there is a middle
  // bar, and the row centred (the last bar has no gap after it).
  static SegmentRow ForWidth(std::int32_t width);

  // The middle segment's number.
  std::int32_t Half() const { return segmentCount / 2; }
  // The segment a needle position (-0.5 left end .. +0.5 right end) falls on.
  SegmentSlot Index(double position) const;
  // Segment i's bar, bottom on the control's bottom edge; its height is a parabola of its
  // distance from the middle, never under a quarter of `height`.
  Rect Bounds(std::int32_t i, std::int32_t height) const;
  // Segment i's colour: green in the middle shading to red at the ends, bright when lit.
  COLORREF Colour(std::int32_t i, bool lit) const;
};

// Channel by channel from `from` (share 0) to `to` (share 1), truncated to whole values.
COLORREF BlendColour(COLORREF from, COLORREF to, float share);

// Trims the segment range first..last by the range cutFirst..cutLast it should not touch,
// from whichever end overlaps. False when nothing of first..last is left. Both ranges are
// three wide at most, so one can never sit strictly inside the other.
bool TrimRange(std::int32_t& first, std::int32_t& last, std::int32_t cutFirst,
               std::int32_t cutLast);
