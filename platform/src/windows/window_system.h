#pragma once
// The state every window call shares: the tree, the classes, who is active, has the focus
// and the capture, and the host's hooks. One lock guards all of it; it is never held while
// a window procedure, a hook or drawing code runs.
#include <functional>
#include <mutex>

#include "host/windows.h"
#include "platform/windows.h"
#include "window_class.h"
#include "window_tree.h"

namespace platform::windows {

struct InputState {
  HWND active = nullptr;   // top-level window with the activation
  HWND focus = nullptr;    // window with the keyboard focus
  HWND capture = nullptr;  // window that takes all stylus input
  bool hostFocus = true;   // the desktop window has the keyboard focus
  bool stylusDown = false;
  POINT stylus{0, 0};
};

struct Hooks {
  WindowEventHook events;
  std::function<void(HWND)> foregroundRequest;
  RemoteWindows remote;
};

class WindowSystem {
 public:
  static WindowSystem& Get();

  std::mutex mutex;
  WindowTree tree;
  ClassRegistry classes;
  InputState input;
  Hooks hooks;
};

using Lock = std::unique_lock<std::mutex>;
inline WindowSystem& Sys() { return WindowSystem::Get(); }

// Tells the event hook; call without the lock.
void NotifyEvent(WindowEvent event, HWND hwnd);

}  // namespace platform::windows
