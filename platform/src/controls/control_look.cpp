#include "control_look.h"

namespace platform::controls {

SelectedFont::SelectedFont(HDC hdc, HFONT font) : hdc_(hdc) {
  if (font == nullptr) return;
  HGDIOBJ previous = SelectObject(hdc, font);
  if (previous != HGDI_ERROR) previous_ = previous;
}

SelectedFont::~SelectedFont() {
  if (previous_ != nullptr) SelectObject(hdc_, previous_);
}

RECT ClientRectOf(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  GetClientRect(hwnd, &r);
  return r;
}

void Fill(HDC hdc, const RECT& rect, COLORREF colour) {
  SolidBrush brush(colour);
  FillRect(hdc, &rect, brush.get());
}

void Frame(HDC hdc, const RECT& r, COLORREF colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  SolidBrush brush(colour);
  const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                        {r.left, r.bottom - 1, r.right, r.bottom},
                        {r.left, r.top, r.left + 1, r.bottom},
                        {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& e : edges) FillRect(hdc, &e, brush.get());
}

RECT Inset(const RECT& r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

bool Contains(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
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

POINT MousePoint(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

std::u16string OwnText(HWND hwnd) {
  const LRESULT length = DefWindowProc(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const LRESULT got =
      DefWindowProc(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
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
