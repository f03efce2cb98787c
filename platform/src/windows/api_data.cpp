// Window slots, CallWindowProc, DefWindowProc and the text calls.
#include <algorithm>
#include <cstring>

#include "host/windows.h"
#include "messaging.h"
#include "platform/gdi.h"
#include "platform/windows.h"
#include "text_util.h"
#include "window_system.h"

using namespace platform::windows;

namespace {

// Slots at non-negative indexes: each index is its own pointer-sized slot, valid when a
// 32-bit value at that byte offset would fit the class's extra bytes.
LONG_PTR* ExtraSlot(Window& w, int index) {
  // With 8 extra bytes the indexes 0 to 4 pass, since 4 + 4 = 8, and 5 fails. Unrecognised
  // negative indexes from the callers' default cases end here too.
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG) > w.extra.size()) return nullptr;
  return &w.extra[static_cast<std::size_t>(index)];
}

}  // namespace

// Zero is returned for an unknown window or an invalid index as well as for a stored zero, so it
// does not by itself mean failure.
LONG_PTR GetWindowLong(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
      // A child reports its parent; a top-level window has no parent and reports its owner, which
      // may be null.
      return reinterpret_cast<LONG_PTR>(w->parent != nullptr ? w->parent->handle : w->owner);
    case GWL_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    default: {
      LONG_PTR* slot = ExtraSlot(*w, index);
      return slot != nullptr ? *slot : 0;
    }
  }
}

// Returns the value that was replaced. Only the stored value changes here: no message is sent and
// nothing is invalidated, even for a new style.
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_WNDPROC:
      // A null procedure is refused, so the window keeps the one it has.
      if (value == 0) return 0;
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWL_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWL_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWL_STYLE: {
      old = static_cast<LONG_PTR>(w->style);
      // Whether it is a child is fixed at creation.
      const DWORD fixed = w->style & WS_CHILD;
      // The child bit comes from the old style and the rest from the new value. Passing 0 for a
      // child leaves just WS_CHILD, and passing WS_CHILD for a top-level window drops it.
      w->style = (static_cast<DWORD>(value) & ~WS_CHILD) | fixed;
      return old;
    }
    case GWL_EXSTYLE:
      old = static_cast<LONG_PTR>(w->exStyle);
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWL_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default: {
      LONG_PTR* slot = ExtraSlot(*w, index);
      if (slot == nullptr) return 0;
      old = *slot;
      *slot = value;
      return old;
    }
  }
}

// The procedure runs without the window-system lock, so it may call any function here that takes
// it.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(hwnd, message, wParam, lParam) : 0;
}

namespace {

// Copies the brush and client area under the lock and draws after releasing it. Returns 1 when the
// background was filled and 0 when there is no brush, no device context or the fill failed.
LRESULT EraseWithClassBrush(HWND hwnd, HDC hdc) {
  HBRUSH brush = nullptr;
  RECT client{};
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto w = Sys().tree.Find(hwnd);
    if (!w) return 0;
    brush = w->windowClass->background;
    client = w->ClientRect();
  }
  if (brush == nullptr || hdc == nullptr) return 0;
  return FillRect(hdc, &client, brush) != 0 ? 1 : 0;
}

LRESULT SetOwnText(HWND hwnd, LPCWSTR text) {
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto w = Sys().tree.Find(hwnd);
    if (!w) return FALSE;
    // The window keeps its own copy of the text, so the caller's buffer is needed only during the
    // call.
    w->text = text::View(text);
  }
  NotifyEvent(WindowEvent::TextChanged, hwnd);
  return TRUE;
}

// The count includes the terminator: for the text "hello" and a count of 4, "hel" is copied and 3
// is returned.
LRESULT GetOwnText(HWND hwnd, WPARAM maxCount, LPWSTR buffer) {
  if (buffer == nullptr || maxCount == 0) return 0;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) {
    buffer[0] = 0;
    return 0;
  }
  // The subtraction cannot wrap, because a count of 0 has already returned.
  const std::size_t n = std::min<std::size_t>(w->text.size(), maxCount - 1);
  std::copy_n(w->text.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT OwnTextLength(HWND hwnd) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

}  // namespace

// Gives the default answer for messages that a window procedure passes on. The text cases read and
// write the window's stored text directly; sending a text message from here would come back
// through the procedure.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return EraseWithClassBrush(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_SETTEXT:
      return SetOwnText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
      return GetOwnText(hwnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
      return OwnTextLength(hwnd);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint accepts the pending update area without drawing. Without it a procedure
      // that leaves WM_PAINT to the default would be asked to paint again.
      if (BeginPaint(hwnd, &ps) != nullptr) EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return 0;
  }
}

// ---- Text: always through the window's current procedure ----

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  // Null text is sent as an empty string, so procedures that handle WM_SETTEXT receive a readable
  // pointer.
  static const WCHAR empty[1] = {0};
  return SendTo(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : empty)) != 0
             ? TRUE
             : FALSE;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  // The text is widened first, so window procedures see one form of WM_SETTEXT whichever overload
  // was called.
  const std::u16string wide = text::Widen(text != nullptr ? text : "");
  return SetWindowText(hwnd, wide.c_str());
}

int GetWindowTextLength(HWND hwnd) {
  return static_cast<int>(SendTo(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetWindowText(HWND hwnd, LPWSTR buffer, int maxCount) {
  if (buffer == nullptr || maxCount <= 0) return 0;
  // Terminated before sending, so the buffer holds an empty string even if the procedure does not
  // write to it.
  buffer[0] = 0;
  return static_cast<int>(
      SendTo(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

// Fetches the whole wide text, converts it and cuts the result to the buffer. The limit counts
// narrow characters, whose number can differ from the wide ones, so it cannot be passed on to the
// wide call.
int GetWindowText(HWND hwnd, LPSTR buffer, int maxCount) {
  if (buffer == nullptr || maxCount <= 0) return 0;
  buffer[0] = 0;
  const int length = GetWindowTextLength(hwnd);
  if (length <= 0) return 0;
  // One place more than the length is reserved for the terminator: 5 characters need 6.
  std::u16string wide(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = GetWindowText(hwnd, wide.data(), length + 1);
  // The result can be shorter than the announced length if the text changed between the two
  // messages; a negative answer counts as empty.
  wide.resize(static_cast<std::size_t>(std::max(got, 0)));
  const std::string narrow = text::Narrow(wide);
  const std::size_t n =
      std::min<std::size_t>(narrow.size(), static_cast<std::size_t>(maxCount - 1));
  std::memcpy(buffer, narrow.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

BOOL SetDlgItemText(HWND parent, int id, LPCWSTR text) {
  HWND item = GetDlgItem(parent, id);
  return item != nullptr ? SetWindowText(item, text) : FALSE;
}

BOOL SetDlgItemText(HWND parent, int id, LPCSTR text) {
  HWND item = GetDlgItem(parent, id);
  return item != nullptr ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND parent, int id, LPWSTR buffer, int maxCount) {
  HWND item = GetDlgItem(parent, id);
  if (item == nullptr) {
    // An absent control leaves an empty string, so the caller does not read old buffer contents.
    if (buffer != nullptr && maxCount > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, maxCount));
}

UINT GetDlgItemText(HWND parent, int id, LPSTR buffer, int maxCount) {
  HWND item = GetDlgItem(parent, id);
  if (item == nullptr) {
    if (buffer != nullptr && maxCount > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, maxCount));
}
