// The dialog manager's keyboard: tab stops, groups and IsDialogMessage; MapDialogRect and
// SendDlgItemMessage.
#include <vector>

#include "dialog_window.h"

namespace platform::dialogs {
namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

// Its own visible flag, not its parents': a dialog still hidden has usable controls.
bool Usable(HWND control) {
  const DWORD style = StyleOf(control);
  return (style & WS_VISIBLE) != 0 && (style & WS_DISABLED) == 0;
}

std::vector<HWND> Controls(HWND hDlg) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(hDlg, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    out.push_back(c);
  }
  return out;
}

// The index of the dialog's control that is `window` or holds it; -1 for none.
int IndexOfControl(HWND hDlg, const std::vector<HWND>& controls, HWND window) {
  for (HWND w = window; w != nullptr && w != hDlg; w = GetParent(w)) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i] == w) return static_cast<int>(i);
    }
  }
  return -1;
}

// Steps from `start` (excluded) through [begin, end) in the given direction, wrapping,
// and returns the first index the test accepts; `start` itself is tried last.
template <class Accept>
int Cycle(int begin, int end, int start, bool backwards, Accept accept) {
  const int n = end - begin;
  if (n <= 0) return -1;
  for (int step = 1; step <= n; ++step) {
    const int offset = backwards ? (start - begin - step) % n : (start - begin + step) % n;
    const int i = begin + (offset + n) % n;
    if (accept(i)) return i;
  }
  return -1;
}

LRESULT DialogCode(HWND control, MSG* msg) {
  return control != nullptr
             ? SendMessage(control, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))
             : 0;
}

void Command(HWND hDlg, int id) {
  SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(hDlg, id)));
}

void MoveFocus(HWND target) {
  if (target != nullptr && target != GetFocus()) SetFocus(target);
}

// The focus if it lies in the dialog, else null.
HWND FocusIn(HWND hDlg) {
  HWND focus = GetFocus();
  return (focus != nullptr && IsChild(hDlg, focus)) ? focus : nullptr;
}

void Enter(HWND hDlg) {
  HWND focus = FocusIn(hDlg);
  if (focus != nullptr && IsWindowEnabled(focus)) {
    const LRESULT code = SendMessage(focus, WM_GETDLGCODE, 0, 0);
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
      Command(hDlg, GetDlgCtrlID(focus));
      return;
    }
  }
  const auto defId = static_cast<std::uintptr_t>(SendMessage(hDlg, DM_GETDEFID, 0, 0));
  Command(hDlg, HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK);
}

// The arrows step through the group past the controls that only show something (they say
// so with DLGC_STATIC): a label, a picture or a meter never holds the focus, where every
// key after it would be spent on a control that neither shows the focus nor takes keys.
// When the group has no other control that takes keys, the focus stays where it is.
HWND NextKeyTakerInGroup(HWND hDlg, HWND focus, bool back) {
  HWND next = focus;
  for (;;) {
    next = GetNextDlgGroupItem(hDlg, next, back ? TRUE : FALSE);
    if (next == nullptr || next == focus) return focus;
    if ((SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) == 0) return next;
  }
}

// The keys the dialog manager takes; false leaves the key to the control.
bool NavigationKey(HWND hDlg, MSG* msg) {
  const LRESULT code = DialogCode(msg->hwnd, msg);
  if ((code & DLGC_WANTALLKEYS) != 0) return false;
  switch (msg->wParam) {
    case VK_ESCAPE:
      Command(hDlg, IDCANCEL);
      return true;
    case VK_RETURN:
      Enter(hDlg);
      return true;
    case VK_TAB: {
      if ((code & DLGC_WANTTAB) != 0) return false;
      const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      MoveFocus(GetNextDlgTabItem(hDlg, FocusIn(hDlg), back ? TRUE : FALSE));
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) != 0) return false;
      HWND focus = FocusIn(hDlg);
      if (focus == nullptr) return true;
      const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
      MoveFocus(NextKeyTakerInGroup(hDlg, focus, back));
      return true;
    }
    default:
      return false;
  }
}

// The character that a navigation key made, when its key was taken.
bool NavigationChar(MSG* msg) {
  const WPARAM c = msg->wParam;
  if (c != 0x09 && c != 0x0D && c != 0x1B) return false;
  const LRESULT code = DialogCode(msg->hwnd, msg);
  if ((code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS)) != 0) return false;
  return !(c == 0x09 && (code & DLGC_WANTTAB) != 0);
}

}  // namespace
}  // namespace platform::dialogs

using namespace platform::dialogs;

HWND GetNextDlgTabItem(HWND hDlg, HWND control, BOOL previous) {
  const std::vector<HWND> controls = Controls(hDlg);
  const int n = static_cast<int>(controls.size());
  int start = control != nullptr ? IndexOfControl(hDlg, controls, control) : -1;
  if (start < 0) start = previous ? 0 : n - 1;  // so the first step lands on an end
  const int found = Cycle(0, n, start, previous != FALSE, [&](int i) {
    return (StyleOf(controls[static_cast<std::size_t>(i)]) & WS_TABSTOP) != 0 &&
           Usable(controls[static_cast<std::size_t>(i)]);
  });
  return found >= 0 ? controls[static_cast<std::size_t>(found)] : nullptr;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND control, BOOL previous) {
  const std::vector<HWND> controls = Controls(hDlg);
  const int n = static_cast<int>(controls.size());
  const int at = IndexOfControl(hDlg, controls, control);
  if (at < 0) return nullptr;
  // The group runs from the nearest WS_GROUP control at or before it (or the first
  // control) up to the next WS_GROUP control.
  int begin = at;
  while (begin > 0 && (StyleOf(controls[static_cast<std::size_t>(begin)]) & WS_GROUP) == 0) --begin;
  int end = at + 1;
  while (end < n && (StyleOf(controls[static_cast<std::size_t>(end)]) & WS_GROUP) == 0) ++end;
  const int found = Cycle(begin, end, at, previous != FALSE,
                          [&](int i) { return Usable(controls[static_cast<std::size_t>(i)]); });
  return found >= 0 ? controls[static_cast<std::size_t>(found)]
                    : controls[static_cast<std::size_t>(at)];
}

BOOL IsDialogMessage(HWND hDlg, MSG* msg) {
  if (msg == nullptr || hDlg == nullptr || msg->hwnd == nullptr) return FALSE;
  if (msg->hwnd != hDlg && !IsChild(hDlg, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN && NavigationKey(hDlg, msg)) return TRUE;
  if (msg->message == WM_CHAR && NavigationChar(msg)) return TRUE;
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

BOOL MapDialogRect(HWND hDlg, RECT* rect) {
  if (rect == nullptr) return FALSE;
  const std::optional<DialogUnits> units = UnitsOf(hDlg);
  if (!units) return FALSE;
  *rect = units->ToPixels(*rect);
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(hDlg, id);
  return control != nullptr ? SendMessage(control, message, wParam, lParam) : 0;
}
