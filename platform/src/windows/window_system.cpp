#include "window_system.h"

#include "host/windows.h"

namespace platform::windows {

WindowSystem& WindowSystem::Get() {
  // Never destroyed: threads that outlive main may still post or look up windows.
  static WindowSystem* system = new WindowSystem;
  return *system;
}

void NotifyEvent(WindowEvent event, HWND hwnd) {
  WindowEventHook hook;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    hook = Sys().hooks.events;
  }
  if (hook) hook(event, hwnd);
}

}  // namespace platform::windows
