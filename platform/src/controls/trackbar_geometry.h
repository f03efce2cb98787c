#pragma once
// Where the parts of a horizontal trackbar lie in its client area, and how a position maps
// to a thumb centre and back: the thumb centre runs from `first` (the low end of the range)
// to `last` (the high end); ticks sit above the thumb (TBS_TOP), below it (the default) or
// on both sides (TBS_BOTH).
#include "platform/types.h"

namespace platform::controls {

class TrackbarGeometry {
 public:
  TrackbarGeometry(const RECT& client, DWORD style);

  int First() const { return first; }
  int Last() const { return last; }
  RECT Channel() const;
  RECT Thumb(int x) const;  // the thumb centred on x
  bool TicksAbove() const { return ticksAbove; }
  bool TicksBelow() const { return ticksBelow; }
  RECT Tick(int x, bool above) const;

  // Thumb centre of `position` in [low, high], rounded to the nearest pixel.
  int XOf(int position, int low, int high) const;
  // The position whose thumb centre is nearest to x, within [low, high].
  int PositionAt(int x, int low, int high) const;

  static constexpr int kThumbHalfWidth = 5;  // the thumb is 11 pixels wide
  static constexpr int kMaxThumbHeight = 20;
  static constexpr int kTickLength = 3;

 private:
  int first = 0;
  int last = 0;
  int thumbTop = 0;
  int thumbBottom = 0;
  bool ticksAbove = false;
  bool ticksBelow = false;
};

}  // namespace platform::controls
