// The open list of a drop-down combo box. It holds the stylus while open: a tap on a string
// chooses it, a tap anywhere else closes the list. The strings, the font and the current
// choice are the combo box's, asked for through its own messages.
#include <string>

#include "combo_messages.h"
#include "control_look.h"
#include "control_procs.h"
#include "control_state.h"
#include "platform/controls.h"
#include "platform/gdi.h"

namespace platform::controls {
namespace {

struct ListState {
  HWND combo = nullptr;
  bool tracking = false;  // the stylus went down inside the list
  int hot = -1;           // the string under the stylus while tracking
};

StateTable<ListState>& States() {
  static StateTable<ListState> table;
  return table;
}

HFONT ComboFont(HWND combo) {
  return reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT, 0, 0));
}

int RowHeight(HWND hwnd, HFONT font) {
  HDC hdc = GetDC(hwnd);
  TEXTMETRIC tm{};
  {
    SelectedFont selected(hdc, font);
    GetTextMetrics(hdc, &tm);
  }
  ReleaseDC(hwnd, hdc);
  return tm.tmHeight + 2;
}

int Count(HWND combo) { return static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0)); }

std::u16string Item(HWND combo, int index) {
  const LRESULT length = SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
              reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The string at y, or -1.
int ItemAt(HWND hwnd, const ListState& s, POINT at) {
  const RECT client = ClientRectOf(hwnd);
  if (!Contains(Inset(client, 1), at)) return -1;
  const int row = (at.y - 1) / RowHeight(hwnd, ComboFont(s.combo));
  return row < Count(s.combo) ? row : -1;
}

void Paint(HWND hwnd, const ListState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc == nullptr) return;
  const RECT client = ClientRectOf(hwnd);
  Fill(hdc, client, look::kBackground);
  Frame(hdc, client, look::kBorder);
  const HFONT font = ComboFont(s.combo);
  const int row = RowHeight(hwnd, font);
  const int marked =
      s.tracking ? s.hot : static_cast<int>(SendMessage(s.combo, CB_GETCURSEL, 0, 0));
  SelectedFont selected(hdc, font);
  SetBkMode(hdc, TRANSPARENT);
  const int count = Count(s.combo);
  for (int i = 0; i < count && 1 + i * row < client.bottom - 1; ++i) {
    RECT line{1, 1 + i * row, client.right - 1, 1 + (i + 1) * row};
    if (i == marked) Fill(hdc, line, look::kHighlight);
    SetTextColor(hdc, i == marked ? look::kHighlightText : look::kText);
    const std::u16string text = Item(s.combo, i);
    line.left += 2;
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &line,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  EndPaint(hwnd, &ps);
}

void CloseList(HWND combo) { SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0); }

void StylusDown(HWND hwnd, POINT at) {
  auto s = States().Find(hwnd);
  if (!s) return;
  if (!Contains(ClientRectOf(hwnd), at)) {
    CloseList(s->combo);
    return;
  }
  s->tracking = true;
  s->hot = ItemAt(hwnd, *s, at);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void StylusMove(HWND hwnd, POINT at) {
  auto s = States().Find(hwnd);
  if (!s || !s->tracking) return;
  const int hot = ItemAt(hwnd, *s, at);
  if (hot == s->hot) return;
  s->hot = hot;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The release of the tap that opened the list lands here too, outside: it changes nothing.
void StylusUp(HWND hwnd, POINT at) {
  auto s = States().Find(hwnd);
  if (!s || !s->tracking) return;
  s->tracking = false;
  const int chosen = ItemAt(hwnd, *s, at);
  InvalidateRect(hwnd, nullptr, FALSE);
  if (chosen >= 0) SendMessage(s->combo, kComboPickFromList, static_cast<WPARAM>(chosen), 0);
}

}  // namespace

LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto s = States().Create(hwnd);
    s->combo = static_cast<HWND>(reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams);
    return 0;
  }
  auto s = States().Find(hwnd);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      States().Take(hwnd);
      return 0;
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      StylusDown(hwnd, PointOf(lParam));
      return 0;
    case WM_MOUSEMOVE:
      StylusMove(hwnd, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      StylusUp(hwnd, PointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // Whoever takes the stylus away ends the choice.
      if (reinterpret_cast<HWND>(lParam) != hwnd) CloseList(s->combo);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform::controls
