// COMBOBOX: an edit field (typed into with WM_CHAR) beside an arrow that opens the list of
// strings. The open list is a window of its own (combo_list.cpp), a child of the combo
// box's parent laid over its siblings, which asks the combo box for the strings and hands
// the stylus's choice back.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "combo_messages.h"
#include "control_look.h"
#include "control_procs.h"
#include "control_state.h"
#include "platform/controls.h"
#include "platform/gdi.h"

namespace platform::controls {
namespace {

// One per combo box window. The field's text is not here: it is the window's own text, kept by
// DefWindowProc, so typing leaves `selected` alone. `selected` is an index into `items`, or -1 for
// no choice.
struct ComboState {
  HFONT font = nullptr;
  std::vector<std::u16string> items;
  int selected = -1;
  bool focused = false;
  int openHeight = 0;   // the height of the open list, from the creation height
  HWND list = nullptr;  // the open list, or null
};

StateTable<ComboState>& States() {
  static StateTable<ComboState> table;
  return table;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
// The low two bits hold the kind as one number, and CBS_DROPDOWNLIST is 3, so the whole value is
// compared; testing a single bit would also match another kind.
bool Editable(HWND hwnd) { return (Style(hwnd) & 0x3) != CBS_DROPDOWNLIST; }

int LineHeight(HWND hwnd, HFONT font) {
  HDC hdc = GetDC(hwnd);
  TEXTMETRIC tm{};
  {
    // The inner block puts the DC's previous font back before the DC is released.
    SelectedFont selected(hdc, font);
    GetTextMetrics(hdc, &tm);
  }
  ReleaseDC(hwnd, hdc);
  return tm.tmHeight;
}

// The closed combo box is as high as its edit field.
void FitToField(HWND hwnd, const ComboState& s) {
  const int height = LineHeight(hwnd, s.font) + 6;
  const RECT r = ClientRectOf(hwnd);
  SetWindowPos(hwnd, nullptr, 0, 0, r.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A square at the right edge, as wide as the control is high: a client area of 100 by 18 gives 82
// to 100. A control narrower than it is high becomes all arrow.
RECT ArrowRect(const RECT& client) {
  const int side = client.bottom - client.top;
  return RECT{std::max(client.left, client.right - side), client.top, client.right, client.bottom};
}

// Case-blind order for CBS_SORT (ASCII letters folded).
bool SortsBefore(const std::u16string& a, const std::u16string& b) {
  auto fold = [](char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](char16_t x, char16_t y) { return fold(x) < fold(y); });
}

// Goes straight to DefWindowProc, past this control's own WM_SETTEXT case, so it must ask for the
// repaint itself. It sends the parent nothing; callers notify where that is due.
void SetEditText(HWND hwnd, const std::u16string& text) {
  DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  InvalidateRect(hwnd, nullptr, FALSE);
}

void DrawArrow(HDC hdc, const RECT& box, bool open) {
  Fill(hdc, box, open ? look::kPressedFace : look::kFace);
  Frame(hdc, box, look::kBorder);
  SolidBrush ink(open ? look::kPressedText : look::kText);
  const int cx = (box.left + box.right) / 2;
  const int top = (box.top + box.bottom) / 2 - 2;
  for (int row = 0; row < 4; ++row) {
    // Right edges are exclusive, so the rows are 7, 5, 3 and 1 pixels wide, narrowing to a point
    // at cx.
    const RECT line{cx - 3 + row, top + row, cx + 4 - row, top + row + 1};
    FillRect(hdc, &line, ink.get());
  }
}

void Paint(HWND hwnd, const ComboState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (hdc == nullptr) return;
  const RECT client = ClientRectOf(hwnd);
  Fill(hdc, client, look::kBackground);
  Frame(hdc, client, look::kBorder);
  const RECT arrow = ArrowRect(client);
  DrawArrow(hdc, arrow, s.list != nullptr);

  RECT field{client.left + 1, client.top + 1, arrow.left, client.bottom - 1};
  // Focus shows as a filled field in a drop-down list and as a caret in an editable one.
  const bool highlight = s.focused && !Editable(hwnd);
  if (highlight) Fill(hdc, field, look::kHighlight);
  const std::u16string text = OwnText(hwnd);
  SelectedFont font(hdc, s.font);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, !IsWindowEnabled(hwnd) ? look::kDisabledText
                    : highlight            ? look::kHighlightText
                                           : look::kText);
  RECT textArea{field.left + 2, field.top, field.right - 1, field.bottom};
  if (!text.empty()) {
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &textArea,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (s.focused && Editable(hwnd)) {
    // The caret stands after the text: typing always appends.
    SIZE extent{0, 0};
    if (!text.empty())
      GetTextExtentPoint32(hdc, text.c_str(), static_cast<int>(text.size()), &extent);
    // Text wider than the field would push the caret under the arrow, so it stops at the last
    // pixel column of the text area.
    const int x =
        std::min(textArea.left + static_cast<int>(extent.cx), static_cast<int>(textArea.right) - 1);
    Fill(hdc, RECT{x, field.top + 2, x + 1, field.bottom - 2}, look::kText);
  }
  EndPaint(hwnd, &ps);
}

void Open(HWND hwnd) {
  auto s = States().Find(hwnd);
  HWND parent = GetParent(hwnd);
  if (!s || s->list != nullptr || parent == nullptr) return;
  // Sent before anything is measured, so strings the parent adds in its handler count towards the
  // height. That handler may also destroy the combo box or open the list, hence the second lookup
  // and test.
  NotifyParent(hwnd, CBN_DROPDOWN);
  s = States().Find(hwnd);
  if (!s || s->list != nullptr) return;
  RECT box{};
  GetWindowRect(hwnd, &box);
  // The list is the parent's child, so the combo box's lower left corner has to be turned from
  // screen into parent coordinates.
  POINT corner{box.left, box.bottom};
  ScreenToClient(parent, &corner);
  // Tall enough for every string (and at least the creation height allowed below the
  // field), as far as the parent has room.
  RECT room{};
  GetClientRect(parent, &room);
  const int row = LineHeight(hwnd, s->font) + 2;
  const int rows = std::max<int>(1, static_cast<int>(s->items.size()));
  // The creation height includes the field. With 100 created, a field of 18 and three rows of 14,
  // the strings need 44 but the template allows 82, so 82 is used. If the parent has only 60 left
  // below, the list gets 60, and never less than one row and its borders, 16.
  const int fromTemplate = s->openHeight - (box.bottom - box.top);
  int height = std::max(rows * row + 2, fromTemplate);
  height = std::max(std::min<int>(height, room.bottom - corner.y), row + 2);
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE));
  // The last argument reaches the list's WM_CREATE as lpCreateParams; that is how it learns which
  // combo box to ask.
  HWND list =
      CreateWindowEx(0, kComboListClass, u"", WS_CHILD | WS_VISIBLE | WS_BORDER, corner.x, corner.y,
                     box.right - box.left, height, parent, nullptr, instance, hwnd);
  s = States().Find(hwnd);
  if (!s || list == nullptr) return;
  s->list = list;
  InvalidateRect(hwnd, nullptr, FALSE);
  // With the capture the list also receives taps outside its bounds, which it needs in order to
  // close on them.
  SetCapture(list);
}

// Does nothing when no list is open, so it may be called freely and the parent gets one
// CBN_CLOSEUP for each list closed here.
void Close(HWND hwnd) {
  auto s = States().Find(hwnd);
  if (!s || s->list == nullptr) return;
  HWND list = s->list;
  s->list = nullptr;  // before the list goes: losing the capture asks for this again
  InvalidateRect(hwnd, nullptr, FALSE);
  DestroyWindow(list);
  NotifyParent(hwnd, CBN_CLOSEUP);
}

// The open list keeps no copy of the strings or the choice and asks for them as it paints, so a
// repaint brings it up to date. Its height stays as opened.
void Changed(const ComboState& s) {
  if (s.list != nullptr) InvalidateRect(s.list, nullptr, FALSE);
}

// An index out of range, -1 included, clears both choice and text and returns CB_ERR. No
// notification is sent from here: CB_SETCURSEL stays silent, while Step and the list's pick send
// CBN_SELCHANGE themselves.
LRESULT Select(HWND hwnd, ComboState& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.items.size())) {
    s.selected = -1;
    SetEditText(hwnd, u"");
    return CB_ERR;
  }
  s.selected = index;
  SetEditText(hwnd, s.items[static_cast<std::size_t>(index)]);
  Changed(s);
  return index;
}

LRESULT Insert(ComboState& s, int index, LPCWSTR text) {
  if (text == nullptr) return CB_ERR;
  std::u16string item(text);
  const int count = static_cast<int>(s.items.size());
  // A negative index appends, as does one equal to the count; anything beyond is refused.
  if (index < 0) index = count;
  if (index > count) return CB_ERR;
  s.items.insert(s.items.begin() + index, std::move(item));
  // Keeps the choice on the same string: with 2 selected, inserting at 2 makes it 3. No choice
  // (-1) stays -1, as `index` is no longer negative here.
  if (s.selected >= index) ++s.selected;
  Changed(s);
  return index;
}

LRESULT Add(HWND hwnd, ComboState& s, LPCWSTR text) {
  if (text == nullptr) return CB_ERR;
  int index = static_cast<int>(s.items.size());
  if ((Style(hwnd) & CBS_SORT) != 0) {
    const std::u16string item(text);
    // The binary search needs the strings to be in this order already. A string equal but for case
    // goes after those present, so equals keep the order they were added in. CB_INSERTSTRING calls
    // Insert directly and ignores CBS_SORT.
    auto at = std::upper_bound(s.items.begin(), s.items.end(), item, SortsBefore);
    index = static_cast<int>(at - s.items.begin());
  }
  return Insert(s, index, text);
}

LRESULT Delete(ComboState& s, int index) {
  if (index < 0 || index >= static_cast<int>(s.items.size())) return CB_ERR;
  s.items.erase(s.items.begin() + index);
  // Later strings move down one, so with 3 selected, deleting 1 leaves 2 selected; deleting the
  // chosen string itself leaves no choice.
  if (s.selected == index) {
    s.selected = -1;
  } else if (s.selected > index) {
    --s.selected;
  }
  Changed(s);
  return static_cast<LRESULT>(s.items.size());
}

// Serves both CB_GETLBTEXT and, with a null buffer, CB_GETLBTEXTLEN. The length returned leaves
// out the terminator, so the caller's buffer needs room for one character more.
LRESULT ItemText(const ComboState& s, int index, LPWSTR buffer) {
  if (index < 0 || index >= static_cast<int>(s.items.size())) return CB_ERR;
  const std::u16string& item = s.items[static_cast<std::size_t>(index)];
  if (buffer != nullptr) {
    std::copy(item.begin(), item.end(), buffer);
    buffer[item.size()] = 0;
  }
  return static_cast<LRESULT>(item.size());
}

void Type(HWND hwnd, WCHAR c) {
  if (!Editable(hwnd)) return;
  std::u16string text = OwnText(hwnd);
  // Backspace removes the last character. Other control characters, and a backspace in an empty
  // field, return without a notification.
  if (c == 0x08) {
    if (text.empty()) return;
    text.pop_back();
  } else if (c >= 0x20) {
    text.push_back(c);
  } else {
    return;
  }
  // The text is stored first, so a parent that reads it while handling CBN_EDITCHANGE gets the new
  // one.
  SetEditText(hwnd, text);
  NotifyParent(hwnd, CBN_EDITCHANGE);
}

// Up and Down step through the strings, as a choice from the list does.
void Step(HWND hwnd, int by) {
  auto s = States().Find(hwnd);
  if (!s || s->items.empty()) return;
  const int last = static_cast<int>(s->items.size()) - 1;
  // With nothing chosen, either key takes the first string. Otherwise the step stops at the ends:
  // with three strings and 2 selected, Down gives 2 again and returns without notifying.
  const int next = s->selected < 0 ? 0 : std::clamp(s->selected + by, 0, last);
  if (next == s->selected) return;
  Select(hwnd, *s, next);
  NotifyParent(hwnd, CBN_SELCHANGE);
}

void StylusDown(HWND hwnd, POINT at) {
  // Taking the focus notifies the parent, whose handler may destroy this window, so the state is
  // looked up only afterwards.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  auto s = States().Find(hwnd);
  if (!s) return;
  const bool onArrow = Contains(ArrowRect(ClientRectOf(hwnd)), at);
  // In an editable combo box a tap on the field only takes the focus; a drop-down list opens from
  // anywhere on it.
  if (!onArrow && Editable(hwnd)) return;
  if (s->list != nullptr) {
    Close(hwnd);
  } else {
    Open(hwnd);
  }
}

void FocusChange(HWND hwnd, bool focused) {
  auto s = States().Find(hwnd);
  if (!s) return;
  s->focused = focused;
  InvalidateRect(hwnd, nullptr, FALSE);
  // Closing comes first, so the parent sees CBN_CLOSEUP before CBN_KILLFOCUS.
  if (!focused) Close(hwnd);
  NotifyParent(hwnd, focused ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

}  // namespace

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto s = States().Create(hwnd);
    // Taken now because FitToField shrinks the window to its field, after which the creation
    // height can no longer be read from it.
    s->openHeight = reinterpret_cast<const CREATESTRUCT*>(lParam)->cy;
    FitToField(hwnd, *s);
    return 0;
  }
  auto s = States().Find(hwnd);
  if (!s) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY: {
      // The list belongs to the parent and would outlive the combo box. Clearing the field first
      // makes the close request sent on losing the capture find nothing, so no CBN_CLOSEUP goes
      // out.
      HWND list = std::exchange(s->list, nullptr);
      if (list != nullptr) DestroyWindow(list);
      States().Take(hwnd);
      return 0;
    }
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only flicker.
      return 1;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // An open list was sized for rows of the old font.
      Close(hwnd);
      FitToField(hwnd, *s);
      if (lParam != 0) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      // Keeps the arrow keys from moving the dialog's focus, so that Step gets them; characters
      // are claimed only when they can be typed.
      return Editable(hwnd) ? DLGC_WANTCHARS | DLGC_WANTARROWS : DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FocusChange(hwnd, message == WM_SETFOCUS);
      return 0;
    case WM_CHAR:
      Type(hwnd, static_cast<WCHAR>(wParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        Step(hwnd, wParam == VK_DOWN ? 1 : -1);
        return 0;
      }
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    // The second of two quick taps arrives as a double click and must count as a tap too.
    case WM_LBUTTONDBLCLK:
      StylusDown(hwnd, PointOf(lParam));
      return 0;
    case CB_ADDSTRING:
      return Add(hwnd, *s, reinterpret_cast<LPCWSTR>(lParam));
    case CB_INSERTSTRING:
      return Insert(*s, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam));
    case CB_DELETESTRING:
      return Delete(*s, static_cast<int>(wParam));
    case CB_GETCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case CB_GETCURSEL:
      return s->selected;
    case CB_SETCURSEL:
      return Select(hwnd, *s, static_cast<int>(wParam));
    case CB_GETLBTEXT:
      return ItemText(*s, static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case CB_GETLBTEXTLEN:
      return ItemText(*s, static_cast<int>(wParam), nullptr);
    case CB_RESETCONTENT:
      s->items.clear();
      s->selected = -1;
      SetEditText(hwnd, u"");
      Changed(*s);
      return CB_OKAY;
    case CB_SHOWDROPDOWN:
      if (wParam != 0) {
        Open(hwnd);
      } else {
        Close(hwnd);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->list != nullptr ? TRUE : FALSE;
    case kComboPickFromList: {
      const int index = static_cast<int>(wParam);
      // Compared before Select overwrites the old choice. Picking the same string again still puts
      // its text back over anything typed, but sends no CBN_SELCHANGE.
      const bool changed = index != s->selected;
      Select(hwnd, *s, index);
      if (changed) NotifyParent(hwnd, CBN_SELCHANGE);
      Close(hwnd);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

}  // namespace platform::controls
