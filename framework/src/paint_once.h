#pragma once
// WM_PAINT for the self-drawing controls: paint only between BeginPaint and EndPaint, so
// the update region is always validated and WM_PAINT cannot repeat forever.
#include "platform/windows.h"

// Runs `paint` with the paint record and reports whether it painted. A control that did
// not paint passes WM_PAINT on afterwards; the replaced procedure then finds nothing left
// to paint unless something was invalidated meanwhile.
template <class Paint>
bool PaintOnce(HWND window, Paint&& paint) {
  PAINTSTRUCT record{};
  BeginPaint(window, &record);
  const bool painted = paint(record);
  EndPaint(window, &record);
  return painted;
}
