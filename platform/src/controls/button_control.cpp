// BUTTON: push buttons with a flat face, and owner-drawn buttons that leave their face to
// their owner. Every press and release goes to the button's own current procedure as
// BM_SETSTATE, so a subclass that draws the button sees each change.
#include "control_look.h"
#include "control_procs.h"
#include "control_state.h"
#include "platform/controls.h"
#include "platform/gdi.h"

#include <string>

namespace platform::controls {
namespace {

struct ButtonState {
  HFONT font = nullptr;
  bool pushed = false;
  bool focused = false;
  stylus::PressTracker press;  // the stylus went down on the button and is still down
  bool spaceDown = false;      // Space pressed while focused, not yet released
};

StateTable<ButtonState>& States() {
  static StateTable<ButtonState> table;
  return table;
}

// Read at every use: the style may change after creation.
DWORD TypeOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

void SetPressed(HWND hwnd, bool pressed) {
  SendMessage(hwnd, BM_SETSTATE, pressed ? TRUE : FALSE, 0);
}

void Clicked(HWND hwnd) { NotifyParent(hwnd, BN_CLICKED); }

// The one part of a button the stylus presses: its whole client area.
constexpr int kFace = 0;

int PartAt(HWND hwnd, POINT at) {
  return Contains(ClientRectOf(hwnd), at) ? kFace : stylus::PressTracker::kNone;
}

void DrawFace(HWND hwnd, HDC hdc, const ButtonState& s, DWORD type) {
  const RECT client = ClientRectOf(hwnd);
  const bool disabled = IsWindowEnabled(hwnd) == FALSE;
  Fill(hdc, client, s.pushed ? look::kPressedFace : look::kFace);
  Frame(hdc, client, look::kBorder);
  int inset = 1;
  if (type == BS_DEFPUSHBUTTON) Frame(hdc, Inset(client, inset++), look::kBorder);
  if (s.focused && !s.pushed) Frame(hdc, Inset(client, inset + 1), look::kFocusMark);

  const std::u16string text = OwnText(hwnd);
  if (text.empty()) return;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, disabled ? look::kDisabledText : s.pushed ? look::kPressedText : look::kText);
  SelectedFont font(hdc, s.font);
  RECT area = Inset(client, inset);
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &area,
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// An owner-drawn button paints no face; its owner may draw one in WM_DRAWITEM.
void AskOwnerToDraw(HWND hwnd, HDC hdc, const ButtonState& s) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr) return;
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  item.hwndItem = hwnd;
  item.hDC = hdc;
  item.rcItem = ClientRectOf(hwnd);
  SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void Paint(HWND hwnd, const ButtonState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc == nullptr) return;
  const DWORD type = TypeOf(hwnd);
  if (type == BS_OWNERDRAW) {
    AskOwnerToDraw(hwnd, hdc, s);
  } else {
    DrawFace(hwnd, hdc, s, type);
  }
  EndPaint(hwnd, &ps);
}

LRESULT DialogCode(HWND hwnd) {
  switch (TypeOf(hwnd)) {
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    default:
      return DLGC_BUTTON;
  }
}

// Mouse and key handling send messages that may destroy the button, so each step reads the
// state afresh instead of holding on to it.
void StylusDown(HWND hwnd) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  SetCapture(hwnd);
  if (auto s = States().Find(hwnd)) s->press.Down(kFace);
  SetPressed(hwnd, true);
}

// The pressed look follows the stylus in and out; it is compared with the state the button
// shows, which a subclass may have changed through BM_SETSTATE.
void StylusMove(HWND hwnd, POINT at) {
  auto s = States().Find(hwnd);
  if (!s || !s->press.Active()) return;
  s->press.Move(PartAt(hwnd, at));
  const bool shown = s->press.Shown() == kFace;
  if (shown != s->pushed) SetPressed(hwnd, shown);
}

void StylusUp(HWND hwnd, POINT at) {
  auto s = States().Find(hwnd);
  if (!s || !s->press.Active()) return;
  const bool clicked = s->press.Up(PartAt(hwnd, at)) == kFace;
  ReleaseCapture();
  SetPressed(hwnd, false);
  if (clicked) Clicked(hwnd);
}

void CaptureLost(HWND hwnd, HWND newCapture) {
  auto s = States().Find(hwnd);
  if (!s || !s->press.Active() || newCapture == hwnd) return;
  s->press.Cancel();
  if (s->pushed) SetPressed(hwnd, false);
}

void SpaceDown(HWND hwnd) {
  auto s = States().Find(hwnd);
  if (!s || s->spaceDown || s->press.Active()) return;
  s->spaceDown = true;
  SetPressed(hwnd, true);
}

void SpaceUp(HWND hwnd) {
  auto s = States().Find(hwnd);
  if (!s || !s->spaceDown) return;
  s->spaceDown = false;
  SetPressed(hwnd, false);
  Clicked(hwnd);
}

void FocusChange(HWND hwnd, bool focused) {
  auto s = States().Find(hwnd);
  if (!s) return;
  s->focused = focused;
  InvalidateRect(hwnd, nullptr, FALSE);
  if (!focused && s->spaceDown) {
    s->spaceDown = false;
    SetPressed(hwnd, false);
  }
}

void Click(HWND hwnd) {
  SetPressed(hwnd, true);
  SetPressed(hwnd, false);
  Clicked(hwnd);
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    States().Create(hwnd);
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
      return 1;  // the face covers everything; an owner-drawn one is its owner's
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam != 0) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      FocusChange(hwnd, true);
      return 0;
    case WM_KILLFOCUS:
      FocusChange(hwnd, false);
      return 0;
    case WM_GETDLGCODE:
      return DialogCode(hwnd);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      StylusDown(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      StylusMove(hwnd, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      StylusUp(hwnd, PointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      CaptureLost(hwnd, reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        SpaceDown(hwnd);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        SpaceUp(hwnd);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case BM_GETSTATE:
      return (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: {
      const bool pushed = wParam != 0;
      if (pushed != s->pushed) {
        s->pushed = pushed;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case BM_SETSTYLE: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
      SetWindowLong(hwnd, GWL_STYLE,
                    static_cast<LONG_PTR>((style & ~BS_TYPEMASK) |
                                          (static_cast<DWORD>(wParam) & BS_TYPEMASK)));
      if (lParam != 0) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case BM_CLICK:
      Click(hwnd);
      return 0;
    case BM_GETCHECK:
      return BST_UNCHECKED;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform::controls
