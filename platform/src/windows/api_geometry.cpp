// Position, size, visibility and enabled state; coordinate mapping and hit testing.
#include <algorithm>
#include <optional>

#include "host/windows.h"
#include "messaging.h"
#include "platform/windows.h"
#include "rect_math.h"
#include "screen.h"
#include "window_ops.h"

using namespace platform::windows;

namespace {

// What Reposition really changed, with the final rectangle in the parent's client coordinates.
// Callers use it to choose their messages once the lock is released.
struct Change {
  bool moved = false;
  bool resized = false;
  RECT rect{};
};

// Applies a new rectangle (parent-client coordinates). With `repaint`, what the window
// uncovered and the whole window at its new place are invalidated.
std::optional<Change> Reposition(HWND hwnd, std::optional<POINT> position, std::optional<SIZE> size,
                                 bool repaint) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return std::nullopt;
  Change change;
  const RECT old = w->rect;
  // Must be read before the rectangle is replaced; afterwards the area that the window uncovered
  // could no longer be found.
  const RECT oldScreen = WindowTree::ScreenRect(*w);
  RECT r = old;
  if (position) r = rects::Offset(r, position->x - r.left, position->y - r.top);
  if (size) {
    // The size is measured from the corner after the move, and negative sizes become 0. A window
    // at (10,10)-(50,40) moved to (20,20) with size 30 by 30 ends as (20,20)-(50,50).
    r.right = r.left + std::max<LONG>(size->cx, 0);
    r.bottom = r.top + std::max<LONG>(size->cy, 0);
  }
  // Both flags compare the result with the old rectangle, so a request for the present position or
  // size counts as no change.
  change.moved = r.left != old.left || r.top != old.top;
  change.resized =
      (r.right - r.left) != (old.right - old.left) || (r.bottom - r.top) != (old.bottom - old.top);
  change.rect = r;
  w->rect = r;
  // A window that shrank must not keep a pending update outside its client area.
  w->update.Clip(w->ClientRect());
  if (repaint && (change.moved || change.resized) && WindowTree::IsVisible(*w)) {
    InvalidateScreenAreaLocked(oldScreen, w.get());
    InvalidateSubtreeLocked(*w);
  }
  return change;
}

// Width goes in the low word and height in the high word: 320 by 240 is sent as 0x00F00140.
void SendSize(HWND hwnd, const RECT& r) {
  SendTo(hwnd, WM_SIZE, SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(r.right - r.left), static_cast<WORD>(r.bottom - r.top)));
}

// Positions are cut to 16 bits, so -5 travels as 0xFFFB and the receiver must read each word as
// signed.
void SendMove(HWND hwnd, const RECT& r) {
  SendTo(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
}

}  // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return FALSE;
  *rect = WindowTree::ScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return FALSE;
  *rect = w->ClientRect();
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // WM_SIZE and WM_MOVE go out on every call, changed or not: layouts rely on it.
  auto change = Reposition(hwnd, POINT{x, y}, SIZE{width, height}, repaint != FALSE);
  if (!change) return FALSE;
  SendSize(hwnd, change->rect);
  SendMove(hwnd, change->rect);
  NotifyEvent(WindowEvent::Moved, hwnd);
  return TRUE;
}

// Works in a fixed order: stacking, position and size, visibility, then activation. Unlike
// MoveWindow it sends WM_SIZE and WM_MOVE only for real changes. An unknown window gives FALSE.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  std::optional<POINT> position;
  std::optional<SIZE> size;
  if ((flags & SWP_NOMOVE) == 0) position = POINT{x, y};
  if ((flags & SWP_NOSIZE) == 0) size = SIZE{cx, cy};
  const bool redraw = (flags & SWP_NOREDRAW) == 0;
  if ((flags & SWP_NOZORDER) == 0) {
    // The lock ends with this block, because Reposition takes the same non-recursive mutex itself.
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto w = Sys().tree.Find(hwnd);
    if (!w) return FALSE;
    Sys().tree.PlaceInZOrder(*w, insertAfter);
    if (redraw && WindowTree::IsVisible(*w)) {
      // Raising brings hidden parts to the front; lowering uncovers the windows that are
      // now above it. Either way repainting its own area settles it.
      InvalidateScreenAreaLocked(WindowTree::ScreenRect(*w), nullptr);
    }
  }
  auto change = Reposition(hwnd, position, size, redraw);
  if (!change) return FALSE;
  if (change->resized) SendSize(hwnd, change->rect);
  if (change->moved) SendMove(hwnd, change->rect);
  if (change->resized || change->moved) NotifyEvent(WindowEvent::Moved, hwnd);
  const bool activate = (flags & SWP_NOACTIVATE) == 0;
  if ((flags & SWP_SHOWWINDOW) != 0) ChangeVisibility(hwnd, true, false, activate);
  if ((flags & SWP_HIDEWINDOW) != 0) ChangeVisibility(hwnd, false, false, false);
  // Show and hide requests have passed their activation choice to ChangeVisibility already, so
  // this step serves only calls with neither flag.
  if (activate && (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) == 0) {
    bool topLevelShown = false;
    {
      std::lock_guard<std::mutex> lock(Sys().mutex);
      // The window is looked up again, since the handlers for the messages above may have hidden
      // or destroyed it. Children, hidden windows and WS_EX_NOACTIVATE windows are not activated.
      auto w = Sys().tree.Find(hwnd);
      topLevelShown =
          w && w->parent == nullptr && w->VisibleFlag() && (w->exStyle & WS_EX_NOACTIVATE) == 0;
    }
    if (topLevelShown) Activate(hwnd, WA_ACTIVE, nullptr);
  }
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  // Every command other than SW_HIDE shows the window; the minimised and maximised forms are not
  // told apart.
  const bool show = command != SW_HIDE;
  const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
  return ChangeVisibility(hwnd, show, true, activate) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  return (w && WindowTree::IsVisible(*w)) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call. Enabling a disabled window gives TRUE,
// and doing so again gives FALSE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled = false;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto w = Sys().tree.Find(hwnd);
    if (!w) return FALSE;
    wasDisabled = w->DisabledFlag();
    // The right-hand comparison is the wanted disabled state. If it already holds, no WM_ENABLE is
    // sent and the input stays put.
    if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
    if (enable != FALSE) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
    }
  }
  // A disabled window gives up capture and focus before it hears of the change. Passing false lets
  // it stay the active window. The lock must be free here, as ReleaseInput takes it.
  if (enable == FALSE) ReleaseInput(hwnd, false);
  SendTo(hwnd, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  return (w && !w->DisabledFlag()) ? TRUE : FALSE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (point == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return FALSE;
  // The origin is the client area's corner on the screen, so children at any depth need just one
  // addition.
  const POINT o = WindowTree::ClientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (point == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w) return FALSE;
  const POINT o = WindowTree::ClientOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null window stands for the screen, with origin (0,0). From a client origin of (100,50) to one
// of (30,20), each point gains (70,30), and that offset is returned with x in the low word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0};
  POINT b{0, 0};
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (from != nullptr) {
      auto w = Sys().tree.Find(from);
      // An unknown window fails before any point is touched. The 0 returned also results from two
      // equal origins.
      if (!w) return 0;
      a = WindowTree::ClientOrigin(*w);
    }
    if (to != nullptr) {
      auto w = Sys().tree.Find(to);
      if (!w) return 0;
      b = WindowTree::ClientOrigin(*w);
    }
  }
  const LONG dx = a.x - b.x;
  const LONG dy = a.y - b.y;
  // Null points are allowed: the caller then gets only the offset.
  for (UINT i = 0; points != nullptr && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT screenPoint) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  Window* w = Sys().tree.HitTest(screenPoint);
  return w != nullptr ? w->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto p = Sys().tree.Find(parent);
  if (!p || !rects::Contains(p->ClientRect(), clientPoint)) return nullptr;
  // Runs from the last child to the first, so the last one wins where siblings overlap. Only
  // direct children are tested, and hidden or disabled ones count too.
  for (auto c = p->children.rbegin(); c != p->children.rend(); ++c) {
    if (rects::Contains((*c)->rect, clientPoint)) return (*c)->handle;
  }
  return parent;
}

int GetSystemMetrics(int index) {
  const RECT screen = ScreenState::Get().Bounds();
  // Right and bottom serve as width and height, which relies on the screen's bounds starting at
  // (0,0).
  if (index == SM_CXSCREEN) return screen.right;
  if (index == SM_CYSCREEN) return screen.bottom;
  return 0;
}
