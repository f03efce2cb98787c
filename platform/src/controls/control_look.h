#pragma once
// The controls' shared look and the small drawing helpers they all use: the handheld's
// plain style of white dialogs, black text and flat controls with one-pixel borders.
#include <string>

#include "host/drawing.h"
#include "host/stylus.h"
#include "platform/gdi.h"
#include "platform/windows.h"

namespace platform::controls {

namespace look {
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kDisabledText = RGB(128, 128, 128);
constexpr COLORREF kBorder = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(224, 224, 224);
constexpr COLORREF kPressedFace = RGB(0, 0, 0);
constexpr COLORREF kPressedText = RGB(255, 255, 255);
constexpr COLORREF kFocusMark = RGB(128, 128, 128);
constexpr COLORREF kHighlight = RGB(0, 0, 128);  // selections and the progress bar
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kChannel = RGB(128, 128, 128);
}  // namespace look

using drawing::Fill;
using drawing::Frame;
using drawing::SolidBrush;
using stylus::Contains;
using stylus::PointOf;

// Selects a font into a DC (the DC's own font stays when `font` is null) and puts the
// previous one back.
class SelectedFont {
 public:
  SelectedFont(HDC hdc, HFONT font);
  ~SelectedFont();
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

 private:
  HDC hdc;
  HGDIOBJ previous = nullptr;
};

RECT ClientRectOf(HWND hwnd);
RECT Inset(const RECT& rect, int by);

// The background brush the parent gives for WM_CTLCOLORSTATIC (the DC is first set to black
// text on white, which the parent may change), or the white stock brush when it gives none.
HBRUSH ParentBrush(HWND control, HDC hdc);

// The window's own text, read past any subclass (which may be the one painting it).
std::u16string OwnText(HWND hwnd);

// WM_COMMAND with a notification code to the control's parent.
void NotifyParent(HWND control, WORD code);

}  // namespace platform::controls
