/*
 * Paints a control from an off-screen bitmap: a size message asks for a blank one of the new size,
 * and a paint message copies the invalid rectangle out of it. Earlier drawing is not carried over
 * a resize.
 */
#include "framework/buffered_control.h"

#include "paint_once.h"

LRESULT BufferedControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      // Width and height are the two unsigned 16-bit halves of lParam.
      OnSize(wParam, LOWORD(static_cast<std::uintptr_t>(lParam)),
             HIWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case WM_PAINT:
      if (PaintOnce(handle, [this](const PAINTSTRUCT& paint) { return OnPaint(paint); })) return 0;
      return CallReplaced(message, wParam, lParam);
    default:
      return Control::WindowProc(message, wParam, lParam);
  }
}

bool BufferedControl::OnPaint(const PAINTSTRUCT& paint) {
  BlitRect(paint.hdc, backBuffer.Handle(), paint.rcPaint);
  return true;
}

void BufferedControl::OnSize(WPARAM, int width, int height) {
  {
    // The inner block ends the window DC's life once the bitmap is made.
    WindowDC window(handle);
    backBuffer.CreateBlank(window.Handle(), width, height);
  }
  clientWidth = width;
  clientHeight = height;
}
