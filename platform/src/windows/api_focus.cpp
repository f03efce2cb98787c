// Activation, keyboard focus and stylus capture.
#include "messaging.h"
#include "platform/windows.h"
#include "window_ops.h"

using namespace platform::windows;

// Returns the window that was active before the call. Null means an unknown handle or that no
// window was active.
HWND SetActiveWindow(HWND hwnd) {
  HWND old = nullptr;
  HWND top = nullptr;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto w = Sys().tree.Find(hwnd);
    if (!w) return nullptr;
    top = WindowTree::TopLevelOf(*w).handle;
    old = Sys().input.active;
  }
  // Activating a child activates its top-level window and gives the child the focus.
  Activate(top, WA_ACTIVE, top != hwnd ? hwnd : nullptr);
  return old;
}

// A window found in the tree is activated here and then the shell is asked to bring it forward.
// Any other handle goes to the remote hook. Hooks are copied under the lock and called after its
// release.
BOOL SetForegroundWindow(HWND hwnd) {
  bool local = false;
  HWND top = nullptr;
  std::function<void(HWND)> request;
  std::function<bool(HWND)> remote;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (auto w = Sys().tree.Find(hwnd)) {
      local = true;
      top = WindowTree::TopLevelOf(*w).handle;
      request = Sys().hooks.foregroundRequest;
    } else {
      remote = Sys().hooks.remote.setForeground;
    }
  }
  if (!local) return (hwnd != nullptr && remote && remote(hwnd)) ? TRUE : FALSE;
  SetActiveWindow(hwnd);
  if (request) request(top);
  return TRUE;
}

HWND GetForegroundWindow() {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  // The active window stays recorded while another program is in front, so this can be null when
  // GetActiveWindow is not.
  return Sys().input.hostFocus ? Sys().input.active : nullptr;
}

HWND GetActiveWindow() {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  return Sys().input.active;
}

HWND SetFocus(HWND hwnd) {
  // Null clears the focus and leaves the activation alone.
  if (hwnd == nullptr) return ChangeFocus(nullptr);
  HWND old = nullptr;
  HWND top = nullptr;
  bool activate = false;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    auto w = Sys().tree.Find(hwnd);
    // Disabled windows take no keys, so they cannot have the focus either.
    if (!w || w->DisabledFlag()) return nullptr;
    old = Sys().input.focus;
    top = WindowTree::TopLevelOf(*w).handle;
    activate = Sys().input.active != top;
  }
  if (activate) {
    // Activate moves the focus to the window itself, so ChangeFocus is called only when the
    // top-level window is already active.
    Activate(top, WA_ACTIVE, hwnd);
  } else {
    ChangeFocus(hwnd);
  }
  // Handlers that ran during the change may have destroyed the previous focus window.
  return IsWindow(old) ? old : nullptr;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  return Sys().input.focus;
}

HWND SetCapture(HWND hwnd) {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (!Sys().tree.Find(hwnd)) return nullptr;
    old = Sys().input.capture;
    Sys().input.capture = hwnd;
  }
  // Taking the capture again for the same window sends nothing.
  if (old != nullptr && old != hwnd) {
    NotifyTo(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  }
  return old;
}

BOOL ReleaseCapture() {
  HWND old = nullptr;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    old = Sys().input.capture;
    // Cleared before the message, so a WM_CAPTURECHANGED handler already finds no capture.
    Sys().input.capture = nullptr;
  }
  if (old != nullptr) NotifyTo(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> lock(Sys().mutex);
  return Sys().input.capture;
}
