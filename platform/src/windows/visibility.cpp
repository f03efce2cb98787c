/*
 * Changes a window's visible flag in short locked steps, releasing the lock in between because
 * messages and event hooks may call back into the window system.
 */
#include "host/windows.h"
#include "messaging.h"
#include "window_ops.h"

namespace platform::windows {

// Only top-level windows that allow it are activated by being shown.
bool ChangeVisibility(HWND hwnd, bool show, bool sendShowMessage, bool activate) {
  bool wasVisible = false;
  bool topLevel = false;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto w = Sys().tree.Find(hwnd);
    if (!w) return false;
    wasVisible = w->VisibleFlag();
    topLevel = w->parent == nullptr && (w->exStyle & WS_EX_NOACTIVATE) == 0;
  }
  if (wasVisible != show) {
    if (sendShowMessage) SendTo(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    {
      // The window may have been destroyed while WM_SHOWWINDOW was handled, so it is looked up
      // again.
      std::lock_guard<std::mutex> lock(Sys().mutex);
      auto w = Sys().tree.Find(hwnd);
      if (!w) return wasVisible;
      if (show) {
        w->style |= WS_VISIBLE;
        InvalidateSubtreeLocked(*w);
      } else {
        // Both values are taken before the flag is cleared. A window inside a hidden parent was
        // not showing, so hiding it uncovers nothing.
        const RECT area = WindowTree::ScreenRect(*w);
        const bool wasShowing = WindowTree::IsVisible(*w);
        w->style &= ~WS_VISIBLE;
        if (wasShowing) InvalidateScreenAreaLocked(area, nullptr);
      }
    }
    if (!show) ReleaseInput(hwnd, true);
    NotifyEvent(show ? WindowEvent::Shown : WindowEvent::Hidden, hwnd);
  }
  if (show && activate && topLevel) Activate(hwnd, WA_ACTIVE, nullptr);
  return wasVisible;
}

}  // namespace platform::windows
