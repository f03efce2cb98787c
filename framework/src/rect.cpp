/*
 * Gives a control's rectangle relative to the outer corner of its parent window, borders included,
 * or in screen coordinates when the parent's rectangle cannot be read.
 */
#include "framework/rect.h"

#include "platform/windows.h"

bool ChildRectInParent(HWND control, Rect& rectangle) {
  if (!GetWindowRect(control, &rectangle)) return false;
  RECT parent;
  if (GetWindowRect(GetParent(control), &parent)) {
    rectangle.left -= parent.left;
    rectangle.right -= parent.left;
    rectangle.top -= parent.top;
    rectangle.bottom -= parent.top;
  }
  return true;
}
