#pragma once
// Per-window state of the controls of one class, kept beside the window system rather than
// in window slots so that it can hold strings and owned images. An entry is made at
// WM_CREATE and dropped at WM_DESTROY; a control whose WM_DESTROY was taken by a subclass
// never sees that message, so dead windows are also swept out whenever a new one is made.
// Entries are shared: a procedure still running for a window that was destroyed meanwhile
// keeps its state alive until it returns.
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/windows.h"

namespace platform::controls {

// A window of this process that still exists. Asked without IsWindow, which would ask other
// processes about handles it does not know.
inline bool IsLiveWindow(HWND hwnd) { return GetWindowLong(hwnd, GWL_WNDPROC) != 0; }

template <class State>
class StateTable {
 public:
  std::shared_ptr<State> Create(HWND hwnd) {
    auto state = std::make_shared<State>();
    std::vector<std::shared_ptr<State>> dead;  // released outside the lock
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = states.begin(); it != states.end();) {
      if (IsLiveWindow(it->first)) {
        ++it;
      } else {
        dead.push_back(std::move(it->second));
        it = states.erase(it);
      }
    }
    states[hwnd] = state;
    return state;
  }

  std::shared_ptr<State> Find(HWND hwnd) const {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = states.find(hwnd);
    return it == states.end() ? nullptr : it->second;
  }

  // The state, no longer findable, for the caller to release.
  std::shared_ptr<State> Take(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = states.find(hwnd);
    if (it == states.end()) return nullptr;
    auto state = std::move(it->second);
    states.erase(it);
    return state;
  }

 private:
  mutable std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<State>> states;
};

}  // namespace platform::controls
