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
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd), hdc_(BeginPaint(hwnd, &paint_)) {}
  ~PaintScope() {
    if (hdc_ != nullptr) EndPaint(hwnd_, &paint_);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return hdc_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_{};
  HDC hdc_;
};

class Selection {
 public:
  Selection(HDC hdc, HGDIOBJ object) : hdc_(hdc), old_(SelectObject(hdc, object)) {}
  ~Selection() {
    if (old_ != nullptr && old_ != HGDI_ERROR) SelectObject(hdc_, old_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC hdc_;
  HGDIOBJ old_;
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
