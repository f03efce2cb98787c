/*
 * Gives the controls their common helpers for fonts, rectangles, the parent's colours, window text
 * and notifications. None keeps state between calls; only SelectedFont holds something, for as
 * long as its scope lasts. ParentBrush and NotifyParent send messages, so the parent's code runs
 * before they return.
 */
#include "control_look.h"

namespace platform::controls {

SelectedFont::SelectedFont(HDC hdc, HFONT font) : hdc(hdc) {
  if (font == nullptr) return;
  HGDIOBJ old = SelectObject(hdc, font);
  // `previous` stays null when nothing was selected, and the destructor then leaves the DC alone.
  if (old != HGDI_ERROR) previous = old;
}

SelectedFont::~SelectedFont() {
  if (previous != nullptr) SelectObject(hdc, previous);
}

RECT ClientRectOf(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  GetClientRect(hwnd, &r);
  return r;
}

RECT Inset(const RECT& r, int by) {
  return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

HBRUSH ParentBrush(HWND control, HDC hdc) {
  SetTextColor(hdc, look::kText);
  SetBkColor(hdc, look::kBackground);
  HWND parent = GetParent(control);
  LRESULT brush = 0;
  if (parent != nullptr) {
    brush = SendMessage(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                        reinterpret_cast<LPARAM>(control));
  }
  if (brush != 0) return reinterpret_cast<HBRUSH>(brush);
  return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
}

std::u16string OwnText(HWND hwnd) {
  const LRESULT length = DefWindowProc(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const LRESULT got =
      DefWindowProc(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // Drops the terminator's place, and shrinks to what was really copied.
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (parent == nullptr) return;
  const WORD id = static_cast<WORD>(GetDlgCtrlID(control));
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

}  // namespace platform::controls
