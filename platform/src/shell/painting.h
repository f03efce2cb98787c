#pragma once
// Small owners for what the shell's windows draw with: the paint bracket, an object
// selected into a DC for a while, and the shell's fonts.
#include <string>

#include "host/drawing.h"
#include "platform/gdi.h"
#include "platform/windows.h"

namespace platform::shell {

// BeginPaint ... EndPaint.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd(hwnd), hdc(BeginPaint(hwnd, &paint)) {}
  ~PaintScope() {
    if (hdc != nullptr) EndPaint(hwnd, &paint);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return hdc; }

 private:
  HWND hwnd;
  PAINTSTRUCT paint{};
  HDC hdc;
};

class Selection {
 public:
  Selection(HDC hdc, HGDIOBJ object) : hdc(hdc), old(SelectObject(hdc, object)) {}
  ~Selection() {
    if (old != nullptr && old != HGDI_ERROR) SelectObject(hdc, old);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC hdc;
  HGDIOBJ old;
};

// The fonts, made on first use and kept for the whole run.
enum class ShellFont { Title, Clock, Button, Key };
HFONT FontFor(ShellFont which);

using drawing::Fill;
using drawing::Frame;
using drawing::SolidBrush;
// One line of text centred vertically in `r`, clipped to it, on a transparent background.
void Label(HDC hdc, const std::u16string& text, RECT r, ShellFont font, COLORREF colour,
           UINT align);
// Width in pixels of the text in that font.
int TextWidth(const std::u16string& text, ShellFont font);

}  // namespace platform::shell
