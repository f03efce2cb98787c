#pragma once
// Dialog units: horizontal ones are a quarter of the template font's average character
// width, vertical ones an eighth of its height.
#include "platform/types.h"

namespace platform::dialogs {

// value * numerator / denominator, rounded to the nearest integer (halves away from zero),
// as the handheld's MulDiv does; 0 for a zero denominator.
int MulDivRounded(int value, int numerator, int denominator);

struct DialogUnits {
  int baseX = 1;  // average character width, pixels
  int baseY = 1;  // character height, pixels

  int ToPixelsX(int units) const { return MulDivRounded(units, baseX, 4); }
  int ToPixelsY(int units) const { return MulDivRounded(units, baseY, 8); }
  // Each of the four numbers on its own, as both template conversion and MapDialogRect do.
  RECT ToPixels(const RECT& units) const {
    return RECT{ToPixelsX(units.left), ToPixelsY(units.top), ToPixelsX(units.right),
                ToPixelsY(units.bottom)};
  }
};

}  // namespace platform::dialogs
